// The status commands against a real FTP server, with a scripted screen: Completed and
// Downloaded, Change Status to New, Mark Attachment for QA, and their refusal while a transfer
// runs.

#include "core/transfer/server_name_sync.h"
#include "core/transfer/status_commands.h"
#include "job_rig.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::jobName;
using pv::test::writeBytes;

namespace {

const QString Me = QStringLiteral("TR001");
const QString Other = QStringLiteral("TR002");

QStringList filesIn(const QString& folder) {
    return test::filesWithHidden(folder);
}

QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

int rowNamed(const JobList& list, const QString& name) {
    for (int row = 0; row < list.count(); ++row)
        if (list.caption(row) == name)
            return row;
    return -1;
}

QString documentOf(const QString& job) {
    return DerivedDocumentName(job, Me, false, QStringLiteral("Report"), QStringLiteral(".doc"));
}

QString localCopyNote(const QString& localCopy) {
    return "\n\nThis job also has a local copy (" + localCopy +
           ").  The next synchronisation sets the server back to the status of the local "
           "copy.\n\nYes: change to New and remove the local copy.\nNo: change to New and keep "
           "the local copy.\nCancel: change nothing.";
}

} // namespace

class StatusCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void completedOrDownloaded_data();
    void completedOrDownloaded();
    void refusedWhileTransferRuns();
    void changeToNew();
    void changeToNewRemovesLocalCopy();
    void markForQa();
    void markForQaWithoutAnyDocument();

private:
    QString onServer(const QString& name) const { return m_server.root() + "/type3/" + name; }
    std::unique_ptr<ConnectionRig> rig(const QStringList& local, const QStringList& documents = {});

    FtpServerFixture m_server;
};

void StatusCommandsTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(FtpServerMode::Plain), qPrintable(m_server.error()));
}

void StatusCommandsTest::init() {
    QDir(m_server.root() + "/type3").removeRecursively();
    QVERIFY(QDir().mkpath(m_server.root() + "/type3"));
}

// Logged on, with the given local jobs in Type3 and documents in Documents.
std::unique_ptr<ConnectionRig> StatusCommandsTest::rig(const QStringList& local,
                                                       const QStringList& documents) {
    auto r = test::loggedOnJobRig(m_server, Me, [&](ConnectionRig& r) {
        for (const QString& job : local)
            QVERIFY(writeBytes(r.dataPath("Type3/" + job), "voice"));
        for (const QString& document : documents)
            QVERIFY(writeBytes(r.dataPath("Documents/" + document), "report"));
    });
    if (r)
        r->permissions.list << test::permissionRecord(Other, "Tara Reed", "03", "00");
    return r;
}

void StatusCommandsTest::completedOrDownloaded_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Completed") << "Co&mpleted"
                               << "Completed";
    QTest::newRow("Downloaded") << "Downloade&d"
                                << "Downloaded";
}

// The local job takes the letter and the user's own code; the server follows by a rename.
void StatusCommandsTest::completedOrDownloaded() {
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    const QString job = jobName("U ", 1, Other);
    QVERIFY(writeBytes(onServer(job), "voice"));
    const auto r = rig({job});
    QVERIFY(r);

    StatusToClick(r->context, caption);
    QCOMPARE(r->ui.messageTexts(), QStringList{"No jobs have been selected."});

    r->localList.setSelected(0, true);
    r->ui.answers = {Yes};
    StatusToClick(r->context, caption);

    const QString changed = jobName(shown.left(1) + u' ', 1, Me);
    QCOMPARE(r->ui.messageTexts().last(),
             "Do you wish to change the status for the file(s) to " + shown + '?');
    QCOMPARE(filesIn(r->dataPath("Type3")), QStringList{changed});
    QCOMPARE(filesIn(m_server.root() + "/type3"), QStringList{changed});
    QCOMPARE(r->serverList.caption(0), changed);
}

// While the progress window shows, none of the three commands asks or renames anything.
void StatusCommandsTest::refusedWhileTransferRuns() {
    const QString job = jobName("A ", 1, Me);
    QVERIFY(writeBytes(onServer(jobName("D ", 1, Me)), "voice"));
    const auto r = rig({job}, {documentOf(job)});
    QVERIFY(r);
    r->localList.setSelected(0, true);
    r->serverList.setSelected(0, true);
    r->ui.progressVisible = true;
    r->ui.answers = {Yes, Yes, Yes};

    StatusToClick(r->context, "Co&mpleted");
    pmnuMarkQAClick(r->context);
    pmnuChangetoNewClick(r->context);

    QCOMPARE(r->ui.messageTexts(), QStringList{});
    QCOMPARE(filesIn(r->dataPath("Type3")), QStringList{job});
    QCOMPARE(filesIn(r->dataPath("Documents")), QStringList{documentOf(job)});
    QCOMPARE(filesIn(m_server.root() + "/type3"), QStringList{jobName("D ", 1, Me)});
}

// The user's own job gets the short question, another user's the long one and keeps its code;
// a job that is also local says so, and when the user keeps the local copy the next
// synchronisation renames the server job back to the local status.
void StatusCommandsTest::changeToNew() {
    const QString own = jobName("D~", 1, Me);
    const QString others = jobName("D ", 2, Other);
    QVERIFY(writeBytes(onServer(own), "voice"));
    QVERIFY(writeBytes(onServer(others), "voice"));
    const auto r = rig({others});
    QVERIFY(r);
    const int ownRow = rowNamed(r->serverList, own);
    const int othersRow = rowNamed(r->serverList, others);

    r->serverList.setSelected(ownRow, true);
    r->ui.answers = {Yes};
    pmnuChangetoNewClick(r->context);
    const QString ownNew = jobName("N~", 1, Me);
    QCOMPARE(r->ui.messageTexts().last(),
             "Do you wish to change the status of " + own + " to New?");
    QCOMPARE(r->serverList.caption(ownRow), ownNew);
    QCOMPARE(r->serverList.text(ownRow, ColStatus), QStringLiteral("New"));
    QCOMPARE(r->serverList.row(ownRow).smallImage, 1);
    QCOMPARE(r->ui.connectionLines.last(), "Status:  Renamed " + ownNew);

    r->serverList.setAllSelected(false);
    r->serverList.setSelected(othersRow, true);
    r->ui.answers = {No}; // change, and keep the local copy
    pmnuChangetoNewClick(r->context);
    const QString othersNew = jobName("N ", 2, Other);
    QCOMPARE(r->ui.messageTexts().last(),
             "This file was accessed by a user with a different user ID.  Are you sure you wish "
             "to change the status of " +
                 others + " to New?" + localCopyNote(others));
    QCOMPARE(r->ui.messages.last().buttons, Yes | No | Cancel);
    QCOMPARE(filesIn(m_server.root() + "/type3"), sorted({ownNew, othersNew}));
    QCOMPARE(filesIn(r->dataPath("Type3")), QStringList{others});

    SyncServerNames(r->context); // as the next connect does
    QCOMPARE(filesIn(m_server.root() + "/type3"), sorted({ownNew, others}));

    QVERIFY(QFile::remove(onServer(ownNew)));
    r->serverList.setAllSelected(false);
    r->serverList.setSelected(ownRow, true);
    r->ui.answers = {Yes};
    pmnuChangetoNewClick(r->context);
    QCOMPARE(r->ui.messageTexts().last(),
             "Could not rename " + ownNew + ".  Please check connection and permissions.");
    QCOMPARE(r->serverList.caption(ownRow), ownNew);
}

// Yes removes the local copy once the server job is New, as Delete Selected Files would: a copy
// whose document the server holds goes with it, one whose document is only local stays and the
// user is told why. Cancel changes nothing.
void StatusCommandsTest::changeToNewRemovesLocalCopy() {
    const QString uploaded = jobName("U ", 1, Me);
    const QString unsent = jobName("D ", 2, Me);
    for (const QString& job : {uploaded, unsent})
        QVERIFY(writeBytes(onServer(job), "voice"));
    QVERIFY(writeBytes(onServer(documentOf(uploaded)), "report"));
    const auto r = rig({uploaded, unsent}, {documentOf(uploaded), documentOf(unsent)});
    QVERIFY(r);

    r->serverList.setSelected(rowNamed(r->serverList, unsent), true);
    r->ui.answers = {Cancel};
    pmnuChangetoNewClick(r->context);
    QCOMPARE(r->ui.messageTexts(), QStringList{"Do you wish to change the status of " + unsent +
                                               " to New?" + localCopyNote(unsent)});
    QCOMPARE(filesIn(m_server.root() + "/type3"), sorted({uploaded, unsent, documentOf(uploaded)}));

    r->ui.answers = {Yes};
    pmnuChangetoNewClick(r->context);
    QCOMPARE(filesIn(m_server.root() + "/type3"),
             sorted({uploaded, jobName("N ", 2, Me), documentOf(uploaded)}));
    QCOMPARE(filesIn(r->dataPath("Type3")), sorted({uploaded, unsent}));
    QVERIFY(r->ui.messageTexts().last().contains("\"" + documentOf(unsent) +
                                                 "\" is not on the FTP server."));

    r->serverList.setAllSelected(false);
    r->serverList.setSelected(rowNamed(r->serverList, uploaded), true);
    r->ui.answers = {Yes};
    pmnuChangetoNewClick(r->context);
    QCOMPARE(filesIn(r->dataPath("Type3")), QStringList{unsent});
    QCOMPARE(filesIn(r->dataPath("Documents")), QStringList{documentOf(unsent)});
    QCOMPARE(r->localList.count(), 1);
    QCOMPARE(filesIn(m_server.root() + "/type3"),
             sorted({jobName("N ", 1, Me), jobName("N ", 2, Me), documentOf(uploaded)}));
}

// Each selected job's document is marked P and the job M, also on the server; a job without a
// document is named before the question and passed over; a document that cannot be renamed is
// logged.
void StatusCommandsTest::markForQa() {
    const QString first = jobName("A ", 1, Me);
    const QString bare = jobName("A ", 2, Me);
    const QString blocked = jobName("A ", 3, Me);
    for (const QString& job : {first, bare, blocked})
        QVERIFY(writeBytes(onServer(jobName("D ", job.mid(2, 8).toInt(), Me)), "voice"));
    const auto r = rig({first, bare, blocked}, {documentOf(first), documentOf(blocked)});
    QVERIFY(r);
    const QString blockedMarked = u'P' + documentOf(blocked).mid(1);
    QVERIFY(QDir().mkpath(r->dataPath("Documents/" + blockedMarked)));
    r->localList.setAllSelected(true);
    r->ui.answers = {Yes};

    pmnuMarkQAClick(r->context);

    QCOMPARE(r->ui.messageTexts(), (QStringList{"Could not find attachment for " + bare +
                                                    "\n\nA job without a document is not "
                                                    "marked for QA.",
                                                "Do you wish to mark the selected files for QA?"}));
    QCOMPARE(filesIn(r->dataPath("Documents")),
             sorted({u'P' + documentOf(first).mid(1), documentOf(blocked)}));
    QVERIFY(r->log.contains("Error marking document for QA: Documents\\" + documentOf(blocked)));
    QCOMPARE(filesIn(r->dataPath("Type3")),
             sorted({jobName("M ", 1, Me), bare, jobName("M ", 3, Me)}));
    QCOMPARE(filesIn(m_server.root() + "/type3"),
             sorted({jobName("M ", 1, Me), bare, jobName("M ", 3, Me)}));
}

// Without any document among the selected jobs there is nothing to ask: the user is told why.
void StatusCommandsTest::markForQaWithoutAnyDocument() {
    const QString first = jobName("A ", 1, Me);
    const QString second = jobName("A ", 2, Me);
    const auto r = rig({first, second});
    QVERIFY(r);
    r->localList.setAllSelected(true);
    r->ui.answers = {Yes, Yes};

    pmnuMarkQAClick(r->context);

    QCOMPARE(r->ui.messageTexts(),
             QStringList{"Could not find attachment for " + first +
                         "\nCould not find attachment for " + second +
                         "\n\nA job without a document is not marked for QA."});
    QCOMPARE(filesIn(r->dataPath("Type3")), sorted({first, second}));
}

QTEST_GUILESS_MAIN(StatusCommandsTest)
#include "test_status_commands.moc"
