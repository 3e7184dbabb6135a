#include "core/jobs/archive_purge.h"
#include "core/jobs/local_store.h"
#include "core/settings/data_folder.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "support/scripted_ui.h"
#include "test_archive_fixture.h"

#include <QDate>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <linux/capability.h>
#include <memory>
#include <sys/syscall.h>
#include <unistd.h>

using namespace pv;
using test::documentName;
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

// Root passes every permission check. While this guard lives the thread runs without the
// capabilities that override file permissions, so a read-only folder refuses root as well.
class WithoutPermissionOverrides {
public:
    WithoutPermissionOverrides() {
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &=
            ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER);
        syscall(SYS_capset, &m_header, reduced);
    }
    ~WithoutPermissionOverrides() { syscall(SYS_capset, &m_header, m_saved); }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
};

} // namespace

class TestArchivePurge : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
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

private:
    struct Fixture {
        QTemporaryDir root;
        QString data = root.filePath("data");
        QString archive = root.filePath("Archive");
        Settings settings;
        QStringList permissions;
        JobList list{localColumnCaptions()};
        test::ScriptedUi ui;
        QStringList log;
        std::unique_ptr<LocalStore> store;
    };
    QString inData(const QString& relativePath) const {
        return QDir(m_f->data).filePath(relativePath);
    }
    QString archived(const QString& relativePath) const {
        return QDir(m_f->archive)
            .filePath(QString::number(QDate::currentDate().year()) + u'/' + relativePath);
    }
    // A job of type 3 with its header, two documents and one finished document.
    void addJob(const QString& status, int number, int ageDays);
    bool jobFilesExist(int number) const;
    QStringList listedNames() const;

    std::unique_ptr<Fixture> m_f;
};

void TestArchivePurge::init() {
    m_f = std::make_unique<Fixture>();
    QVERIFY(m_f->root.isValid());
    QVERIFY(createLocalFolders(m_f->data));
    m_f->settings.ArchiveDir = m_f->archive;
    m_f->settings.CurSort1 = ColJob;
    m_f->settings.Ascending1 = 1;
    m_f->store.reset(new LocalStore{m_f->data, m_f->settings, m_f->permissions, m_f->list, m_f->ui,
                                    9, [this](const QString& line) { m_f->log << line; }});
}

void TestArchivePurge::addJob(const QString& status, int number, int ageDays) {
    QVERIFY(writeAgedFile(m_f->data, "Type3/" + voiceName(status, number), ageDays));
    QVERIFY(writeAgedFile(m_f->data, "Headers/" + headerName(number), ageDays));
    QVERIFY(writeAgedFile(m_f->data, "Documents/" + documentName(number), ageDays));
    QVERIFY(writeAgedFile(m_f->data, "Documents/" + documentName(number, "Letter"), ageDays));
    QVERIFY(writeAgedFile(m_f->data, "Documents/Done/" + documentName(number), ageDays));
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
    if (nameTakenInArchive)
        QVERIFY(writeAgedFile(archived("type3"), voice, 0, "archived"));
    LoadLocalFiles(*m_f->store, QString());

    PurgeLocalJobs(*m_f->store);

    QCOMPARE(listedNames().contains(voice), !purged);
    QCOMPARE(QFileInfo::exists(inData("Type3/" + voice)), !purged);
    QCOMPARE(jobFilesExist(1), !purged);
    QVERIFY(QFileInfo::exists(inData("Documents/Done/" + documentName(1))));
    if (purged && doArchive) {
        for (const QString& path :
             {"type3/" + voice, "Headers/" + headerName(1), "Documents/" + documentName(1),
              "Documents/" + documentName(1, "Letter")})
            QVERIFY2(QFileInfo::exists(archived(path)), qPrintable(path));
    }
    const QStringList expectedLog =
        purged ? QStringList{"Purged:  type3/" + voice,
                             "Purged:  Documents/" + documentName(1, "Letter"),
                             "Purged:  Documents/" + documentName(1)}
               : QStringList{};
    // The voice file comes first; the documents in the folder's own order.
    QStringList log = m_f->log;
    std::sort(log.begin() + std::min<qsizetype>(1, log.size()), log.end());
    QCOMPARE(log, expectedLog);
}

// Each removed row's place is taken by the next, which must be looked at too; files of other
// jobs, finished documents and the word processor's temporary files are left alone.
void TestArchivePurge::purgeWalksOnAfterRemovedRows() {
    addJob("U", 1, 3);
    addJob("C", 2, 3);
    addJob("U", 3, 1);
    addJob("T", 4, 3);
    const QString temporary = "Documents/~" + documentName(1).mid(1);
    QVERIFY(writeAgedFile(m_f->data, temporary, 3));
    LoadLocalFiles(*m_f->store, QString());
    QCOMPARE(m_f->list.count(), 4);

    PurgeLocalJobs(*m_f->store);

    QCOMPARE(listedNames(), QStringList{voiceName("U", 3)});
    QVERIFY(jobFilesExist(3));
    for (int number : {1, 2, 4}) {
        QVERIFY(!QFileInfo::exists(inData("Headers/" + headerName(number))));
        QVERIFY(QFileInfo::exists(inData("Documents/Done/" + documentName(number))));
    }
    QVERIFY(QFileInfo::exists(inData(temporary)));
    QCOMPARE(m_f->log.size(), 9);
    QCOMPARE(
        m_f->log.filter("Purged:  type3/"),
        (QStringList{"Purged:  type3/" + voiceName("U", 1), "Purged:  type3/" + voiceName("C", 2),
                     "Purged:  type3/" + voiceName("T", 4)}));
}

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
    const int question = int(MessageIcon::Question);
    const int warning = int(MessageIcon::Warning);
    const int information = int(MessageIcon::Information);
    const uint yesNo = Yes | No;

    QTest::newRow("purge: not connected")
        << true << false << false << false << int(Yes) << "Purge Files" << NotConnected
        << information << uint(Ok) << false;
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
    if (answer != NoButton)
        m_f->ui.answers.push_back(MessageButton(answer));

    if (purge)
        mnuPurgeFilesClick(*m_f->store, connected);
    else
        pmnuDeleteFiles1Click(*m_f->store, connected);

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
    QCOMPARE(QFileInfo::exists(archived("type3/" + voice)), removed && doArchive);
    // Only the purge rescans the local list, which rewrites the job count.
    QCOMPARE(m_f->ui.statusPanels.value(int(StatusPanel::Jobs)),
             removed && purge ? "0 jobs" : "1 job");
}

void TestArchivePurge::deleteWalkStopsAtUnfinishedJob() {
    for (int number = 1; number <= 6; ++number)
        addJob(number == 4 ? "D" : "C", number, 1);
    LoadLocalFiles(*m_f->store, QString());
    for (int row = 0; row < 5; ++row)
        m_f->list.setSelected(row, true);
    // A voice file gone behind the list's back cannot be removed: its row stays.
    QVERIFY(QFile::remove(inData("Type3/" + voiceName("C", 1))));

    DeleteLocalJobs(*m_f->store);

    QCOMPARE(listedNames(), (QStringList{voiceName("C", 1), voiceName("D", 4), voiceName("C", 5),
                                         voiceName("C", 6)}));
    QVERIFY(jobFilesExist(1));
    QVERIFY(!jobFilesExist(2) && !jobFilesExist(3));
    QVERIFY(jobFilesExist(4) && jobFilesExist(5) && jobFilesExist(6));
    QCOMPARE(m_f->ui.messages.size(), 1);
    QCOMPARE(m_f->ui.messages.first().title, QString("Attach File"));
    QCOMPARE(m_f->ui.messages.first().text, NotFinished);
    QCOMPARE(m_f->ui.messages.first().icon, MessageIcon::Information);
    QCOMPARE(m_f->log.size(), 6);
    QCOMPARE(m_f->log.filter("Deleted: type3/"),
             (QStringList{"Deleted: type3/" + voiceName("C", 2),
                          "Deleted: type3/" + voiceName("C", 3)}));
    QCOMPARE(m_f->log.filter("Deleted: Documents/").size(), 4);
}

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

    DeleteLocalJobs(*m_f->store);

    QCOMPARE(m_f->list.count(), deleted ? 0 : 1);
    QCOMPARE(jobFilesExist(1), !deleted);
    QCOMPARE(m_f->ui.hasMessage(NotFinished), !deleted);
}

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
    const QFile::Permissions writable = QFileInfo(inData("Documents")).permissions();
    WithoutPermissionOverrides unprivileged;
    if (doArchive) {
        QVERIFY(writeAgedFile(archived("Documents"), documentName(1), 0));
        QVERIFY(writeAgedFile(archived("Documents"), documentName(1, "Letter"), 0));
    } else {
        QVERIFY(QFile::setPermissions(inData("Documents"), QFile::ReadOwner | QFile::ExeOwner |
                                                               QFile::ReadUser | QFile::ExeUser));
        QVERIFY2(!QFile::remove(inData("Documents/" + documentName(1))),
                 "the read-only folder must refuse to remove a file");
    }

    PurgeLocalJobs(*m_f->store);
    QVERIFY(QFile::setPermissions(inData("Documents"), writable));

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

QTEST_GUILESS_MAIN(TestArchivePurge)
#include "test_archive_purge.moc"
