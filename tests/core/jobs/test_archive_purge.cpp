// Purge Files and Delete Selected Files against a real FTP server, which holds (or lacks) the
// uploaded copies of the jobs' documents.

#include "core/ftp/ftp_facade.h"
#include "core/jobs/archive_purge.h"
#include "core/jobs/local_store.h"
#include "core/jobs/office_lock.h"
#include "core/settings/data_folder.h"
#include "core/transfer/server_folder_names.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "support/ftp_server_fixture.h"
#include "support/scripted_ui.h"
#include "support/without_permission_overrides.h"
#include "test_archive_fixture.h"

#include <QDate>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

using namespace pv;
using test::documentName;
using test::FtpServerFixture;
using test::FtpServerMode;
using test::headerName;
using test::voiceName;
using test::writeAgedFile;

namespace {

const QString NotConnected = QStringLiteral(
    "You must be connected to the FTP site in order to delete files so that all files will be "
    "synchronized.");
const QString NotFinished = QStringLiteral(
    "The selected items include files which have not been completed or uploaded.  Please "
    "complete or upload these files before deleting.");

} // namespace

// Qt test suite that runs Purge Files and Delete Files against one FTP server, started once in
// initTestCase. Each test gets a fresh Fixture from init, so local folders, list, log and UI
// recordings do not carry over from one test to the next. The server's type folders are emptied
// and made again before each test.
class TestArchivePurge : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void purgeTakesOldFinishedJobs_data();
    void purgeTakesOldFinishedJobs();
    void purgeWalksOnAfterRemovedRows();
    void commands_data();
    void commands();
    void deleteWalkStopsAtUnfinishedJob();
    void deleteTakesFinishedStatuses_data();
    void deleteTakesFinishedStatuses();
    void unremovableDocumentEndsTheJob_data();
    void unremovableDocumentEndsTheJob();
    void otherJobsKeepTheirFiles_data();
    void otherJobsKeepTheirFiles();
    void documentTheServerLacksKeepsItsJob_data();
    void documentTheServerLacksKeepsItsJob();
    void documentOpenForEditingKeepsItsJob_data();
    void documentOpenForEditingKeepsItsJob();

private:
    // Members are initialized in declaration order. So data and archive are derived from root
    // after root exists, and facade gets settings, ui and serverList, which are already built.
    // serverNames is taken from facade when the Fixture is constructed, before init logs on.
    struct Fixture {
        QTemporaryDir root;
        QString data = root.filePath("data");
        QString archive = root.filePath("Archive");
        Settings settings;
        // Stays empty; LocalStore receives it by reference together with the other shared pieces.
        QStringList permissions;
        JobList list{localColumnCaptions()};
        JobList serverList{serverColumnCaptions()};
        test::ScriptedUi ui;
        // Collects every line LocalStore passes to its log callback. The prefixes "Purged:  ",
        // "Deleted: " and "Kept:    " are each nine characters long, so the tests compare whole
        // lines.
        QStringList log;
        // Held by pointer because it can only be built in init, after settings are filled in and
        // the local folders exist.
        std::unique_ptr<LocalStore> store;
        FtpFacade facade{settings, ui, serverList, FtpFacadeHandlers{}};
        ServerFolderNames serverNames = serverFolderNames(facade);
    };
    // Absolute path of a file inside the local data folder.
    QString inData(const QString& relativePath) const {
        return QDir(m_f->data).filePath(relativePath);
    }
    // Path under the archive's folder for the current year. For example, "type3/x" maps to
    // Archive/<year>/type3/x, the place an archived file is expected.
    QString archived(const QString& relativePath) const {
        return QDir(m_f->archive)
            .filePath(QString::number(QDate::currentDate().year()) + u'/' + relativePath);
    }
    // Path of a file as the FTP server stores it on disk, so tests can add or remove server copies
    // directly. Type folders are lower case here.
    QString onServer(const QString& typeFolder, const QString& name) const {
        return m_server.root() + u'/' + typeFolder + u'/' + name;
    }
    // A job with its header, two documents (uploaded: copies on the server) and one finished
    // document.
    void addJob(const QString& status, int number, int ageDays,
                const QString& typeFolder = QStringLiteral("Type3"),
                const QString& rest = QStringLiteral("07"));
    // Runs the command's walk: the purge, or the delete of the first row named `voice`.
    void removeJobs(bool purge, const QString& voice);
    // True only when job number's header and both of its documents are still in the data folder.
    // The voice file and the Done copy are not checked.
    bool jobFilesExist(int number) const;
    // File-name column of each row, in list order; after init that order is by job number.
    QStringList listedNames() const;

    // Shared by all tests; it keeps running between them.
    FtpServerFixture m_server;
    // Replaced in each init. This destroys the previous test's temporary folder and store.
    std::unique_ptr<Fixture> m_f;
};

// Test mode moves QStandardPaths locations away from the user's own. A server that fails to start
// reports its error and stops the suite.
void TestArchivePurge::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(FtpServerMode::Plain), qPrintable(m_server.error()));
}

// Logged on to a server whose type folders are empty.
void TestArchivePurge::init() {
    // Removing and recreating type1 and type3 leaves them empty, so server copies from an earlier
    // test cannot satisfy this test's checks.
    for (const char* folder : {"type1", "type3"}) {
        QDir(onServer(folder, QString())).removeRecursively();
        QVERIFY(QDir().mkpath(onServer(folder, QString())));
    }
    m_f = std::make_unique<Fixture>();
    QVERIFY(m_f->root.isValid());
    QVERIFY(createLocalFolders(m_f->data));
    m_f->settings.ArchiveDir = m_f->archive;
    // Sorting by job, ascending, puts job 1 in row 0, job 2 in row 1, and so on. Tests that select
    // rows by index rely on this order.
    m_f->settings.CurSort1 = ColJob;
    m_f->settings.Ascending1 = 1;
    m_f->settings.ResponseTimeout = 5;
    // Copies the running server's connection details into the settings before logon.
    m_server.applyTo(m_f->settings);
    m_f->store.reset(new LocalStore{m_f->data, m_f->settings, m_f->permissions, m_f->list, m_f->ui,
                                    9, [this](const QString& line) { m_f->log << line; }});
    QVERIFY(m_f->facade.FtpLogon());
    // Messages produced during logon are dropped, so every test counts only its own.
    m_f->ui.messages.clear();
}

// Gives every file of the job the same age. The server copies are written with age 0 into the
// lower-case type folder. Only the Report document gets a copy in Documents/Done.
void TestArchivePurge::addJob(const QString& status, int number, int ageDays,
                              const QString& typeFolder, const QString& rest) {
    QVERIFY(writeAgedFile(m_f->data, typeFolder + u'/' + voiceName(status, number, rest), ageDays));
    QVERIFY(writeAgedFile(m_f->data, "Headers/" + headerName(number, rest), ageDays));
    for (const QString& document :
         {documentName(number, "Report", rest), documentName(number, "Letter", rest)}) {
        QVERIFY(writeAgedFile(m_f->data, "Documents/" + document, ageDays));
        QVERIFY(writeAgedFile(onServer(typeFolder.toLower(), QString()), document, 0));
    }
    QVERIFY(writeAgedFile(m_f->data, "Documents/Done/" + documentName(number, "Report", rest),
                          ageDays));
}

// For a purge, voice is ignored and every row is considered. For a delete, only the row whose file
// name is voice is selected.
void TestArchivePurge::removeJobs(bool purge, const QString& voice) {
    if (purge) {
        PurgeLocalJobs(*m_f->store, m_f->serverNames);
        return;
    }
    // indexOf gives -1 when no row has that name, which the next check rejects.
    const int row = int(listedNames().indexOf(voice));
    QVERIFY(row >= 0);
    m_f->list.setSelected(row, true);
    DeleteLocalJobs(*m_f->store, m_f->serverNames);
}

bool TestArchivePurge::jobFilesExist(int number) const {
    return QFileInfo::exists(inData("Headers/" + headerName(number))) &&
           QFileInfo::exists(inData("Documents/" + documentName(number))) &&
           QFileInfo::exists(inData("Documents/" + documentName(number, "Letter")));
}

QStringList TestArchivePurge::listedNames() const {
    QStringList names;
    for (const JobRow& row : m_f->list.rows())
        names << row.texts.value(ColFileName);
    return names;
}

// The test sets PurgeDays to 2, so age 3 is old enough and age 1 is not. U, U~, C, E and T are
// purged once old. D, Q, R, e and N stay even at 30 days. Archiving does not change the result
// unless the voice file's name is already taken in the archive.
void TestArchivePurge::purgeTakesOldFinishedJobs_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("ageDays");
    QTest::addColumn<bool>("doArchive");
    QTest::addColumn<bool>("nameTakenInArchive");
    QTest::addColumn<bool>("purged");

    QTest::newRow("U three days old") << "U" << 3 << false << false << true;
    QTest::newRow("U written yesterday") << "U" << 1 << false << false << false;
    QTest::newRow("stat U") << "U~" << 3 << false << false << true;
    for (const char* status : {"C", "E", "T"})
        QTest::addRow("%s three days old", status) << status << 3 << false << false << true;
    for (const char* status : {"D", "Q", "R", "e", "N"})
        QTest::addRow("%s a month old", status) << status << 30 << false << false << false;
    QTest::newRow("archived") << "U" << 3 << true << false << true;
    QTest::newRow("name already in the archive") << "U" << 3 << true << true << false;
}

void TestArchivePurge::purgeTakesOldFinishedJobs() {
    QFETCH(QString, status);
    QFETCH(int, ageDays);
    QFETCH(bool, doArchive);
    QFETCH(bool, nameTakenInArchive);
    QFETCH(bool, purged);
    m_f->settings.PurgeDays = 2;
    m_f->settings.DoArchive = doArchive;
    addJob(status, 1, ageDays);
    const QString voice = voiceName(status, 1);
    // A different file already sits where the voice file would be archived, which must make the
    // purge keep the whole job.
    if (nameTakenInArchive)
        QVERIFY(writeAgedFile(archived("type3"), voice, 0, "archived"));
    LoadLocalFiles(*m_f->store, QString());

    PurgeLocalJobs(*m_f->store, m_f->serverNames);

    QCOMPARE(listedNames().contains(voice), !purged);
    QCOMPARE(QFileInfo::exists(inData("Type3/" + voice)), !purged);
    QCOMPARE(jobFilesExist(1), !purged);
    // The finished copy in Documents/Done survives whether or not the job is purged.
    QVERIFY(QFileInfo::exists(inData("Documents/Done/" + documentName(1))));
    if (purged && doArchive) {
        for (const QString& path :
             {"type3/" + voice, "Headers/" + headerName(1), "Documents/" + documentName(1),
              "Documents/" + documentName(1, "Letter")})
            QVERIFY2(QFileInfo::exists(archived(path)), qPrintable(path));
    }
    // The header's removal does not appear in the expected log; only the voice file and the two
    // documents are logged.
    QStringList expectedLog = purged
                                  ? QStringList{"Purged:  type3/" + voice,
                                                "Purged:  Documents/" + documentName(1, "Letter"),
                                                "Purged:  Documents/" + documentName(1)}
                                  : QStringList{};
    // When the name is taken, purged is false, so this Kept line is the whole expected log.
    if (nameTakenInArchive)
        expectedLog << "Kept:    type3/" + voice + ": \"type3/" + voice +
                           "\" is already in this year's archive, as " +
                           archived("type3/" + voice) + ", and an archived file is never replaced.";
    // The voice file comes first; the documents in the folder's own order.
    QStringList log = m_f->log;
    // Sorts every entry after the first, so directory listing order cannot change the comparison.
    // With an empty log, min gives 0 and the sorted range is empty.
    std::sort(log.begin() + std::min<qsizetype>(1, log.size()), log.end());
    QCOMPARE(log, expectedLog);
}

// Each removed row's place is taken by the next, which must be looked at too; files of other
// jobs, finished documents and the word processor's temporary files are left alone.
void TestArchivePurge::purgeWalksOnAfterRemovedRows() {
    // Jobs 1, 2 and 4 are three days old and finished; job 3 is one day old and must stay.
    addJob("U", 1, 3);
    addJob("C", 2, 3);
    addJob("U", 3, 1);
    addJob("T", 4, 3);
    // Same name as job 1's Report with its first character replaced by "~". It must outlive job
    // 1's purge.
    const QString temporary = "Documents/~" + documentName(1).mid(1);
    QVERIFY(writeAgedFile(m_f->data, temporary, 3));
    LoadLocalFiles(*m_f->store, QString());
    // Four rows: the "~" file does not make a row of its own.
    QCOMPARE(m_f->list.count(), 4);

    PurgeLocalJobs(*m_f->store, m_f->serverNames);

    QCOMPARE(listedNames(), QStringList{voiceName("U", 3)});
    QVERIFY(jobFilesExist(3));
    for (int number : {1, 2, 4}) {
        QVERIFY(!QFileInfo::exists(inData("Headers/" + headerName(number))));
        QVERIFY(QFileInfo::exists(inData("Documents/Done/" + documentName(number))));
    }
    QVERIFY(QFileInfo::exists(inData(temporary)));
    // Three purged jobs times three logged files (voice file and two documents) gives 9.
    QCOMPARE(m_f->log.size(), 9);
    QCOMPARE(
        m_f->log.filter("Purged:  type3/"),
        (QStringList{"Purged:  type3/" + voiceName("U", 1), "Purged:  type3/" + voiceName("C", 2),
                     "Purged:  type3/" + voiceName("T", 4)}));
}

// One row per outcome of the two menu commands: not connected, transfer running, answer No, box
// dismissed, answer Yes, and Yes while archiving.
void TestArchivePurge::commands_data() {
    QTest::addColumn<bool>("purge"); // else delete
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("progressVisible");
    QTest::addColumn<bool>("doArchive");
    QTest::addColumn<int>("answer"); // NoButton: the box is dismissed
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<uint>("buttons");
    QTest::addColumn<bool>("removed");

    const QString purgeQuestion = "Do you wish to %1 all local files marked as 'Uploaded' or "
                                  "'Completed' that are older than 2 days?";
    const QString deleteQuestion =
        "Do you wish to %1 selected local files marked as 'Completed' or 'Uploaded'?";
    // Icons are stored as int so they fit a test data column and compare with the recorded
    // message's icon.
    const int question = int(MessageIcon::Question);
    const int warning = int(MessageIcon::Warning);
    const int information = int(MessageIcon::Information);
    const uint yesNo = Yes | No;

    // When not connected, both commands show only an information box with Ok and remove nothing.
    QTest::newRow("purge: not connected")
        << true << false << false << false << int(Yes) << "Purge Files" << NotConnected
        << information << uint(Ok) << false;
    // With the progress display visible, both commands return without any message or removal.
    QTest::newRow("purge: transfer running") << true << true << true << false << int(Yes) << ""
                                             << "" << 0 << 0u << false;
    QTest::newRow("purge: answered No")
        << true << true << false << false << int(No) << "Purge Files"
        << purgeQuestion.arg("permanently delete") << question << yesNo << false;
    QTest::newRow("purge: dismissed")
        << true << true << false << false << int(NoButton) << "Purge Files"
        << purgeQuestion.arg("permanently delete") << question << yesNo << false;
    QTest::newRow("purge: answered Yes")
        << true << true << false << false << int(Yes) << "Purge Files"
        << purgeQuestion.arg("permanently delete") << question << yesNo << true;
    // With archiving on, "%1" in the question reads "archive" instead of "permanently delete".
    // Purge asks with the question icon and delete with the warning icon.
    QTest::newRow("purge: archive") << true << true << false << true << int(Yes) << "Purge Files"
                                    << purgeQuestion.arg("archive") << question << yesNo << true;
    QTest::newRow("delete: not connected")
        << false << false << false << false << int(Yes) << "Delete Files" << NotConnected
        << information << uint(Ok) << false;
    QTest::newRow("delete: transfer running") << false << true << true << false << int(Yes) << ""
                                              << "" << 0 << 0u << false;
    QTest::newRow("delete: answered No")
        << false << true << false << false << int(No) << "Delete Files"
        << deleteQuestion.arg("permanently delete") << warning << yesNo << false;
    QTest::newRow("delete: dismissed")
        << false << true << false << false << int(NoButton) << "Delete Files"
        << deleteQuestion.arg("permanently delete") << warning << yesNo << false;
    QTest::newRow("delete: answered Yes")
        << false << true << false << false << int(Yes) << "Delete Files"
        << deleteQuestion.arg("permanently delete") << warning << yesNo << true;
    QTest::newRow("delete: archive") << false << true << false << true << int(Yes) << "Delete Files"
                                     << deleteQuestion.arg("archive") << warning << yesNo << true;
}

// A single three-day-old C job is loaded and selected, so both commands would take it if they went
// ahead.
void TestArchivePurge::commands() {
    QFETCH(bool, purge);
    QFETCH(bool, connected);
    QFETCH(bool, progressVisible);
    QFETCH(bool, doArchive);
    QFETCH(int, answer);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(uint, buttons);
    QFETCH(bool, removed);
    m_f->settings.DoArchive = doArchive;
    addJob("C", 1, 3);
    LoadLocalFiles(*m_f->store, QString());
    m_f->list.setSelected(0, true);
    m_f->ui.progressVisible = progressVisible;
    // Answers are consumed from the queue. Pushing none for NoButton leaves the scripted box with
    // no answer, which counts as dismissed.
    if (answer != NoButton)
        m_f->ui.answers.push_back(MessageButton(answer));

    if (purge)
        mnuPurgeFilesClick(*m_f->store, connected, m_f->serverNames);
    else
        pmnuDeleteFiles1Click(*m_f->store, connected, m_f->serverNames);

    if (title.isEmpty()) {
        QVERIFY(m_f->ui.messages.isEmpty());
    } else {
        QCOMPARE(m_f->ui.messages.size(), 1);
        const test::RecordedMessage& message = m_f->ui.messages.first();
        QCOMPARE(message.title, title);
        QCOMPARE(message.text, text);
        QCOMPARE(int(message.icon), icon);
        QCOMPARE(message.buttons, buttons);
    }
    const QString voice = voiceName("C", 1);
    QCOMPARE(QFileInfo::exists(inData("Type3/" + voice)), !removed);
    QCOMPARE(jobFilesExist(1), !removed);
    QCOMPARE(m_f->list.count(), removed ? 0 : 1);
    // An archived copy of the voice file appears only when the job was removed with archiving on.
    QCOMPARE(QFileInfo::exists(archived("type3/" + voice)), removed && doArchive);
    // Only the purge rescans the local list, which rewrites the job count.
    QCOMPARE(m_f->ui.statusPanels.value(int(StatusPanel::Jobs)),
             removed && purge ? "0 jobs" : "1 job");
}

// All six jobs are one day old, because Delete does not look at age. Job 4 is the only unfinished
// one.
void TestArchivePurge::deleteWalkStopsAtUnfinishedJob() {
    for (int number = 1; number <= 6; ++number)
        addJob(number == 4 ? "D" : "C", number, 1);
    LoadLocalFiles(*m_f->store, QString());
    // Rows 0 to 4 are jobs 1 to 5. Job 6 is never selected.
    for (int row = 0; row < 5; ++row)
        m_f->list.setSelected(row, true);
    // A voice file gone behind the list's back cannot be removed: its row stays.
    QVERIFY(QFile::remove(inData("Type3/" + voiceName("C", 1))));

    DeleteLocalJobs(*m_f->store, m_f->serverNames);

    // Job 1 stays because its voice file is gone. Jobs 2 and 3 go. The walk stops at job 4 with
    // the message, so the selected job 5 is never reached.
    QCOMPARE(listedNames(), (QStringList{voiceName("C", 1), voiceName("D", 4), voiceName("C", 5),
                                         voiceName("C", 6)}));
    QVERIFY(jobFilesExist(1));
    QVERIFY(!jobFilesExist(2) && !jobFilesExist(3));
    QVERIFY(jobFilesExist(4) && jobFilesExist(5) && jobFilesExist(6));
    QCOMPARE(m_f->ui.messages.size(), 1);
    QCOMPARE(m_f->ui.messages.first().title, QString("Attach File"));
    QCOMPARE(m_f->ui.messages.first().text, NotFinished);
    QCOMPARE(m_f->ui.messages.first().icon, MessageIcon::Information);
    // Jobs 2 and 3 each log a voice file and two documents, giving 6. Job 1 logs nothing.
    QCOMPARE(m_f->log.size(), 6);
    QCOMPARE(m_f->log.filter("Deleted: type3/"),
             (QStringList{"Deleted: type3/" + voiceName("C", 2),
                          "Deleted: type3/" + voiceName("C", 3)}));
    QCOMPARE(m_f->log.filter("Deleted: Documents/").size(), 4);
}

// Delete takes U, C, E, Q and R regardless of age, unlike purge. T is purged when old but is
// refused by Delete.
void TestArchivePurge::deleteTakesFinishedStatuses_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("deleted");
    for (const char* status : {"U", "C", "E", "Q", "R", "C~"})
        QTest::newRow(status) << status << true;
    for (const char* status : {"D", "T", "e", "N", "S", "L", "A", "M"})
        QTest::newRow(status) << status << false;
}

void TestArchivePurge::deleteTakesFinishedStatuses() {
    QFETCH(QString, status);
    QFETCH(bool, deleted);
    addJob(status, 1, 1);
    LoadLocalFiles(*m_f->store, QString());
    m_f->list.setSelected(0, true);

    DeleteLocalJobs(*m_f->store, m_f->serverNames);

    QCOMPARE(m_f->list.count(), deleted ? 0 : 1);
    QCOMPARE(jobFilesExist(1), !deleted);
    QCOMPARE(m_f->ui.hasMessage(NotFinished), !deleted);
}

// Two ways a document cannot leave the data folder: its folder refuses removal, or archiving finds
// its name already used.
void TestArchivePurge::unremovableDocumentEndsTheJob_data() {
    QTest::addColumn<bool>("doArchive");
    QTest::newRow("read-only Documents folder") << false;
    QTest::newRow("documents' names already in the archive") << true;
}

void TestArchivePurge::unremovableDocumentEndsTheJob() {
    QFETCH(bool, doArchive);
    m_f->settings.DoArchive = doArchive;
    addJob("U", 1, 3);
    LoadLocalFiles(*m_f->store, QString());
    // Saved so the folder's permissions can be restored after the purge.
    const QFile::Permissions writable = QFileInfo(inData("Documents")).permissions();
    test::WithoutPermissionOverrides unprivileged;
    if (doArchive) {
        QVERIFY(writeAgedFile(archived("Documents"), documentName(1), 0));
        QVERIFY(writeAgedFile(archived("Documents"), documentName(1, "Letter"), 0));
    } else {
        QVERIFY(QFile::setPermissions(inData("Documents"), QFile::ReadOwner | QFile::ExeOwner |
                                                               QFile::ReadUser | QFile::ExeUser));
        // Checks that this file system enforces the read-only folder; otherwise the case would not
        // show an unremovable document at all.
        QVERIFY2(!QFile::remove(inData("Documents/" + documentName(1))),
                 "the read-only folder must refuse to remove a file");
    }

    PurgeLocalJobs(*m_f->store, m_f->serverNames);
    // Restored before the checks below, because a failing check returns at once and would leave
    // the folder read-only for the temporary folder's cleanup.
    QVERIFY(QFile::setPermissions(inData("Documents"), writable));

    // The voice file and header are gone and the row is removed, but both documents remain. One
    // error line ends the job's log after its voice entry.
    QCOMPARE(m_f->list.count(), 0);
    QVERIFY(!QFileInfo::exists(inData("Type3/" + voiceName("U", 1))));
    QVERIFY(!QFileInfo::exists(inData("Headers/" + headerName(1))));
    QVERIFY(QFileInfo::exists(inData("Documents/" + documentName(1))));
    QVERIFY(QFileInfo::exists(inData("Documents/" + documentName(1, "Letter"))));
    QCOMPARE(m_f->log.size(), 2);
    QCOMPARE(m_f->log.first(), "Purged:  type3/" + voiceName("U", 1));
    QVERIFY2(m_f->log.last().startsWith("*** Error:  Could not remove Documents/U 00000001_"),
             qPrintable(m_f->log.last()));
}

// A job leaves with its own files only: the same job identity in another type folder is
// another job that shares its documents, and job "…07a" is not job "…07".
void TestArchivePurge::otherJobsKeepTheirFiles_data() {
    // Two removal commands times two archive modes times two neighbours gives eight rows.
    QTest::addColumn<bool>("purge");
    QTest::addColumn<bool>("doArchive");
    QTest::addColumn<QString>("typeFolder"); // of the job removed
    QTest::addColumn<QString>("otherRest");  // of the job that stays, in Type3
    for (const bool purge : {true, false}) {
        for (const bool doArchive : {false, true}) {
            const char* command = purge ? "purge" : "delete";
            const char* mode = doArchive ? "archive" : "delete";
            QTest::addRow("%s (%s): same job in Type1 and Type3", command, mode)
                << purge << doArchive << "Type1"
                << "07";
            QTest::addRow("%s (%s): job 07 next to job 07a", command, mode)
                << purge << doArchive << "Type3"
                << "07a";
        }
    }
}

// The staying job has status A and age 0, so neither command takes it. In the delete case only the
// removed job's row is selected.
void TestArchivePurge::otherJobsKeepTheirFiles() {
    QFETCH(bool, purge);
    QFETCH(bool, doArchive);
    QFETCH(QString, typeFolder);
    QFETCH(QString, otherRest);
    m_f->settings.PurgeDays = 2;
    m_f->settings.DoArchive = doArchive;
    addJob("U", 1, 3, typeFolder);
    // With otherRest "07", this writes the same header and document names as the removed job. The
    // staying job then owns those files too.
    addJob("A", 1, 0, "Type3", otherRest);
    LoadLocalFiles(*m_f->store, QString());
    const QString removed = voiceName("U", 1);
    const QString staying = voiceName("A", 1, otherRest);

    removeJobs(purge, removed);

    QCOMPARE(listedNames(), QStringList{staying});
    QVERIFY(!QFileInfo::exists(inData(typeFolder + u'/' + removed)));
    QCOMPARE(QFileInfo::exists(archived(typeFolder.toLower() + u'/' + removed)), doArchive);
    for (const QString& path : {"Type3/" + staying, "Headers/" + headerName(1, otherRest),
                                "Documents/" + documentName(1, "Report", otherRest),
                                "Documents/" + documentName(1, "Letter", otherRest)})
        QVERIFY2(QFileInfo::exists(inData(path)), qPrintable(path));
    // Only when the neighbour has different names must the removed job's own header and documents
    // be gone. With "07" they are the staying job's files, checked above.
    if (otherRest != "07")
        QVERIFY(!jobFilesExist(1));
    // No message: nothing in these cases blocks the removal.
    QVERIFY(m_f->ui.messages.isEmpty());
}

// Each row sets the local Report's leading letter and the server copy offered for it. A row with
// an empty reason expects the whole job to go; any other reason expects the whole job to stay.
void TestArchivePurge::documentTheServerLacksKeepsItsJob_data() {
    QTest::addColumn<bool>("purge");
    QTest::addColumn<bool>("doArchive");
    QTest::addColumn<QString>("localState"); // of the document "Report"
    QTest::addColumn<QString>("serverCopy"); // of it: "" none, "_" the twin, else its state
    QTest::addColumn<bool>("folderListed");
    QTest::addColumn<QString>("reason"); // empty: the job goes

    const QString lacking = "is not on the FTP server.  Upload its job again first.";
    const QString unchecked = "could not be checked: the FTP server did not list folder type3.";
    QTest::newRow("the same name on the server") << true << false << "U"
                                                 << "U" << true << "";
    QTest::newRow("the encrypted twin on the server") << true << false << "U"
                                                      << "_" << true << "";
    QTest::newRow("pending, reviewed on the server") << true << false << "P"
                                                     << "U" << true << "";
    QTest::newRow("reviewed, signed on the server") << true << false << "U"
                                                    << "S" << true << "";
    QTest::newRow("reviewed, only pending on the server") << true << false << "U"
                                                          << "P" << true << lacking;
    QTest::newRow("not on the server") << true << false << "U"
                                       << "" << true << lacking;
    QTest::newRow("not on the server (archive)") << true << true << "U"
                                                 << "" << true << lacking;
    QTest::newRow("the server's folder cannot be listed") << true << false << "U"
                                                          << "U" << false << unchecked;
    QTest::newRow("delete: on the server") << false << false << "U"
                                           << "U" << true << "";
    QTest::newRow("delete: not on the server") << false << false << "U"
                                               << "" << true << lacking;
    QTest::newRow("delete: not on the server (archive)") << false << true << "U"
                                                         << "" << true << lacking;
}

void TestArchivePurge::documentTheServerLacksKeepsItsJob() {
    QFETCH(bool, purge);
    QFETCH(bool, doArchive);
    QFETCH(QString, localState);
    QFETCH(QString, serverCopy);
    QFETCH(bool, folderListed);
    QFETCH(QString, reason);
    m_f->settings.PurgeDays = 2;
    m_f->settings.DoArchive = doArchive;
    addJob("U", 1, 3);
    // Replaces the document name's first character with the local state letter. With "U" it is the
    // unchanged name from addJob.
    const QString report = localState + documentName(1).mid(1);
    if (localState != "U")
        QVERIFY(
            QFile::rename(inData("Documents/" + documentName(1)), inData("Documents/" + report)));
    // Removes the Report copy addJob uploaded, so only the copy chosen by this row can satisfy the
    // check.
    QVERIFY(QFile::remove(onServer("type3", documentName(1))));
    if (serverCopy == "_")
        QVERIFY(writeAgedFile(onServer("type3", QString()), report + u'_', 0));
    else if (!serverCopy.isEmpty())
        QVERIFY(writeAgedFile(onServer("type3", QString()), serverCopy + report.mid(1), 0));
    if (!folderListed)
        QVERIFY(QDir(onServer("type3", QString())).removeRecursively());
    LoadLocalFiles(*m_f->store, QString());
    const QString voice = voiceName("U", 1);

    removeJobs(purge, voice);

    const bool kept = !reason.isEmpty();
    QCOMPARE(listedNames(), kept ? QStringList{voice} : QStringList{});
    for (const QString& path : {"Type3/" + voice, "Headers/" + headerName(1), "Documents/" + report,
                                "Documents/" + documentName(1, "Letter")})
        QVERIFY2(QFileInfo::exists(inData(path)) == kept, qPrintable(path));
    if (!kept) {
        QVERIFY(m_f->ui.messages.isEmpty());
        return;
    }
    // Unlisted, the letter could not be checked either; listed, it was on the server.
    const QString why = '"' + report + "\" " + reason;
    QCOMPARE(m_f->log.size(), folderListed ? 1 : 2);
    QVERIFY(m_f->log.contains("Kept:    type3/" + voice + ": " + why));
    QCOMPARE(m_f->ui.messages.size(), 1);
    const test::RecordedMessage& message = m_f->ui.messages.first();
    QCOMPARE(message.title, purge ? "Purge Files" : "Delete Files");
    QCOMPARE(message.icon, MessageIcon::Warning);
    // The box opens with this heading and a blank line, then one line per reason.
    QVERIFY(message.text.startsWith(
        "These jobs were kept, so that none of their documents is lost:\n\n"));
    QVERIFY2(message.text.split(u'\n').contains(why), qPrintable(message.text));
}

// A document open in LibreOffice would be written back by the editor, or lose its edits.
void TestArchivePurge::documentOpenForEditingKeepsItsJob_data() {
    QTest::addColumn<bool>("purge");
    QTest::addColumn<bool>("doArchive");
    QTest::newRow("purge") << true << false;
    QTest::newRow("purge (archive)") << true << true;
    QTest::newRow("delete") << false << false;
    QTest::newRow("delete (archive)") << false << true;
}

// Both documents still have their server copies, so only the lock on the Letter can keep the job.
void TestArchivePurge::documentOpenForEditingKeepsItsJob() {
    QFETCH(bool, purge);
    QFETCH(bool, doArchive);
    m_f->settings.PurgeDays = 2;
    m_f->settings.DoArchive = doArchive;
    addJob("U", 1, 3);
    const QString letter = documentName(1, "Letter");
    // Writes a lock file for the Letter as another editor would, so the store sees it as open for
    // editing.
    QVERIFY(test::writeForeignOfficeLock(inData("Documents"), letter));
    LoadLocalFiles(*m_f->store, QString());
    const QString voice = voiceName("U", 1);

    removeJobs(purge, voice);

    QCOMPARE(listedNames(), QStringList{voice});
    QVERIFY(QFileInfo::exists(inData("Type3/" + voice)));
    QVERIFY(jobFilesExist(1));
    QCOMPARE(m_f->ui.messages.size(), 1);
    // The box names the Letter through documentInUseText, as the last paragraph after a blank
    // line.
    QVERIFY2(m_f->ui.messages.first().text.endsWith("\n\n" + documentInUseText(letter)),
             qPrintable(m_f->ui.messages.first().text));
}

// Runs without a GUI application. The moc include is needed because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_GUILESS_MAIN(TestArchivePurge)
#include "test_archive_purge.moc"
