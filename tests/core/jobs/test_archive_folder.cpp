/*
 * Tests how a data folder's files leave it. RemoveOrArchiveFile deletes one named file or moves it
 * into the current year's archive folder, and archiveFolder and archiveFolderIsReady choose and
 * prepare the archive location. moveWithoutReplacing moves a file across file systems, and
 * ArchiveOldFiles runs the startup pass that files old finished jobs whole, plus old files of no
 * job, into the year folder of the cutoff date. Before every slot, init builds a fresh Fixture: a
 * temporary root holding the data folder, an outside folder that a link inside the data folder
 * points to, and an archive path whose parents do not exist yet, together with a LocalStore over
 * them. Files are written with chosen ages, and the checks compare bytes in the data folder and
 * the archive.
 */
#include "core/jobs/archive_folder.h"
#include "core/jobs/archive_move.h"
#include "core/jobs/archive_pass.h"
#include "core/jobs/local_store.h"
#include "core/settings/data_folder.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/scripted_ui.h"
#include "test_archive_fixture.h"

#include <QDate>
#include <QDirIterator>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace pv;
using test::documentName;
using test::headerName;
using test::readBytes;
using test::voiceName;
using test::writeAgedFile;

// Because init replaces the Fixture before each slot and row, no files, settings or messages carry
// over between tests.
class TestArchiveFolder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void removeOrArchiveFile_data();
    void removeOrArchiveFile();
    void archiveNeverReplacesAFile();
    void legacyDefaultMeansTheDataFoldersArchive_data();
    void legacyDefaultMeansTheDataFoldersArchive();
    void unusableArchiveFolder_data();
    void unusableArchiveFolder();
    void moveAcrossFileSystems();
    void startupPassFilesOldFiles();
    void readMeComesWithANewYearFolder_data();
    void readMeComesWithANewYearFolder();
    void startupPassMovesAtMost101Files();
    void startupPassTakesWholeFinishedJobs_data();
    void startupPassTakesWholeFinishedJobs();
    void failedMovePutsTheJobBack();
    void filesOfNoJobGoByTheirAge();
    void moveCapNeverSplitsAJob();

private:
    // Members are initialised in declaration order, so root exists before data, outside and
    // archive take their paths from it; replacing the Fixture removes the previous temporary root.
    struct Fixture {
        QTemporaryDir root;
        QString data = root.filePath("data");
        QString outside = root.filePath("outside");
        QString archive = root.filePath("store/Archive"); // its parents do not exist yet
        Settings settings;
        QStringList permissions;
        JobList list{localColumnCaptions()};
        // Records the messages the code under test shows; several tests expect it to stay empty.
        test::ScriptedUi ui;
        // Created in init, only after the settings point at the archive path.
        std::unique_ptr<LocalStore> store;
    };
    QString inData(const QString& relativePath) const {
        return QDir(m_f->data).filePath(relativePath);
    }
    // The archive's folder for one year, store/Archive/<year> below the temporary root.
    QString yearFolder(int year) const {
        return QDir(m_f->archive).filePath(QString::number(year));
    }
    // The year that RemoveOrArchiveFile files into.
    static int currentYear() { return QDate::currentDate().year(); }
    // A job of type 3: voice file, header, a document, a document in the newer format (whose
    // extension the pass never listed by itself) and a finished document.
    QStringList writeJob(const QString& status, int number, int ageDays,
                         const QString& rest = QStringLiteral("07"));
    // The year of the date ArchiveDays days before today, which is the year folder the startup
    // pass uses: with 120 days on a date in March, that is last year.
    int startupYear() const {
        return QDateTime::currentDateTime().addDays(-m_f->settings.ArchiveDays).date().year();
    }

    std::unique_ptr<Fixture> m_f;
};

void TestArchiveFolder::init() {
    m_f = std::make_unique<Fixture>();
    QVERIFY(m_f->root.isValid());
    QVERIFY(createLocalFolders(m_f->data));
    QVERIFY(QDir().mkpath(inData("Documents/Done")));
    // An old file outside the data folder that can be reached from inside only through the link
    // made next or by climbing with ".."; every row of removeOrArchiveFile checks it is still
    // there.
    QVERIFY(writeAgedFile(m_f->outside, "victim.doc", 300));
    QVERIFY(QFile::link(m_f->outside, inData("Linked")));
    // The archive path lies below folders that do not exist yet, so any code that archives must
    // create them.
    m_f->settings.ArchiveDir = m_f->archive;
    m_f->store.reset(
        new LocalStore{m_f->data, m_f->settings, m_f->permissions, m_f->list, m_f->ui, 9, {}});
}

void TestArchiveFolder::removeOrArchiveFile_data() {
    QTest::addColumn<bool>("doArchive");
    QTest::addColumn<QString>("file"); // written before the call, relative to the data folder
    // What RemoveOrArchiveFile is given; it may differ from the written file in the case of its
    // first folder or in using backslashes.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("archived"); // relative to the current year's folder

    // A lower-case type3 path still finds the Type3 file, here to delete it.
    QTest::newRow("delete") << false << "Type3/U~x.wav"
                            << "type3/U~x.wav" << true << "";
    QTest::newRow("delete a missing file") << false << ""
                                           << "type3/U~x.wav" << false << "";
    // Archiving puts the file under the lower-case type folder in the year folder, whichever case
    // the path used.
    QTest::newRow("archive under the lower-case type folder")
        << true << "Type3/U~x.wav"
        << "Type3/U~x.wav" << true << "type3/U~x.wav";
    QTest::newRow("archive a header named with backslashes")
        << true << "Headers/_ x.hdr"
        << "Headers\\_ x.hdr" << true << "Headers/_ x.hdr";
    QTest::newRow("archive a finished document")
        << true << "Documents/Done/U x.doc"
        << "Documents/Done/U x.doc" << true << "Documents/Done/U x.doc";
    QTest::newRow("a folder is not a file") << false << ""
                                            << "Documents" << false << "";
    // Each escape is tried in both modes; none may remove or archive anything, and the archive
    // folder must not appear.
    for (const bool doArchive : {false, true}) {
        const char* mode = doArchive ? " (archive)" : " (delete)";
        QTest::addRow("climbing out of the data folder%s", mode)
            << doArchive << ""
            << "../outside/victim.doc" << false << "";
        QTest::addRow("climbing out below a folder%s", mode)
            << doArchive << ""
            << "Documents/../../outside/victim.doc" << false << "";
        QTest::addRow("through a link out of the data folder%s", mode)
            << doArchive << ""
            << "Linked/victim.doc" << false << "";
    }
}

void TestArchiveFolder::removeOrArchiveFile() {
    QFETCH(bool, doArchive);
    QFETCH(QString, file);
    QFETCH(QString, path);
    QFETCH(bool, removed);
    QFETCH(QString, archived);
    m_f->settings.DoArchive = doArchive;
    if (!file.isEmpty())
        QVERIFY(writeAgedFile(m_f->data, file, 10, "voice"));

    // True only when the named file left the data folder, by deletion or by a move into the
    // archive.
    QCOMPARE(RemoveOrArchiveFile(m_f->data, m_f->settings, path), removed);

    if (!file.isEmpty())
        QCOMPARE(QFileInfo::exists(inData(file)), !removed);
    // When nothing should be archived, the archive folder must not have been created at all, not
    // even empty.
    if (archived.isEmpty())
        QVERIFY(!QFileInfo::exists(m_f->archive));
    else
        QCOMPARE(readBytes(QDir(yearFolder(currentYear())).filePath(archived)),
                 QByteArray("voice"));
    QVERIFY(QFileInfo::exists(QDir(m_f->outside).filePath("victim.doc")));
}

// Both ways into the archive leave the file in place when its name is already taken there.
void TestArchiveFolder::archiveNeverReplacesAFile() {
    m_f->settings.DoArchive = true;
    // The same name already waits in the current year's type3 folder, so the single-file call
    // fails and neither file changes.
    QVERIFY(writeAgedFile(m_f->data, "Type3/U~x.wav", 1, "newer"));
    QVERIFY(writeAgedFile(yearFolder(currentYear()), "type3/U~x.wav", 1, "archived"));
    QVERIFY(!RemoveOrArchiveFile(m_f->data, m_f->settings, "type3/U~x.wav"));
    QCOMPARE(readBytes(inData("Type3/U~x.wav")), QByteArray("newer"));
    QCOMPARE(readBytes(QDir(yearFolder(currentYear())).filePath("type3/U~x.wav")),
             QByteArray("archived"));

    // The startup pass meets the same clash in its own year folder and also leaves both files as
    // they were.
    QVERIFY(writeAgedFile(m_f->data, "Headers/_ x.hdr", 200, "newer"));
    QVERIFY(writeAgedFile(yearFolder(startupYear()), "Headers/_ x.hdr", 1, "archived"));
    ArchiveOldFiles(*m_f->store);
    QCOMPARE(readBytes(inData("Headers/_ x.hdr")), QByteArray("newer"));
    QCOMPARE(readBytes(QDir(yearFolder(startupYear())).filePath("Headers/_ x.hdr")),
             QByteArray("archived"));
}

void TestArchiveFolder::legacyDefaultMeansTheDataFoldersArchive_data() {
    QTest::addColumn<bool>("keyMissing");
    QTest::newRow("missing key") << true;
    QTest::newRow("C:\\Archive") << false;
}

void TestArchiveFolder::legacyDefaultMeansTheDataFoldersArchive() {
    QFETCH(bool, keyMissing);
    // Default Settings stand for the key missing from the stored settings; both it and the fixed
    // C:\Archive text mean the data folder's own Archive folder.
    m_f->settings.ArchiveDir = keyMissing ? Settings().ArchiveDir : QStringLiteral("C:\\Archive");
    m_f->settings.DoArchive = true;
    const QString archive = inData("Archive");
    QCOMPARE(archiveFolder(m_f->data, m_f->settings), archive);
    // Making the folder ready creates it with mode 0700, readable by its owner only, and the type
    // folder a file lands in gets the same mode.
    QVERIFY(archiveFolderIsReady(m_f->data, m_f->settings));
    QCOMPARE(fileMode(archive), 0700);

    QVERIFY(writeAgedFile(m_f->data, "Type3/U~x.wav", 0, "kept"));
    QVERIFY(RemoveOrArchiveFile(m_f->data, m_f->settings, "type3/U~x.wav"));
    QCOMPARE(readBytes(QDir(archive).filePath(QString::number(currentYear()) + "/type3/U~x.wav")),
             QByteArray("kept"));
    QCOMPARE(fileMode(QDir(archive).filePath(QString::number(currentYear()) + "/type3")), 0700);

    QVERIFY(writeAgedFile(m_f->data, "Headers/_ x.hdr", 200));
    ArchiveOldFiles(*m_f->store);
    QVERIFY(QFileInfo::exists(
        QDir(archive).filePath(QString::number(startupYear()) + "/Headers/_ x.hdr")));
}

void TestArchiveFolder::unusableArchiveFolder_data() {
    QTest::addColumn<QString>("archiveDir"); // "@" stands for the test's root folder
    QTest::newRow("below a plain file") << "@/blocker/Archive";
    QTest::newRow("relative") << "Archive";
    QTest::newRow("empty") << "";
}

void TestArchiveFolder::unusableArchiveFolder() {
    QFETCH(QString, archiveDir);
    // A plain file named blocker makes the first row's path unusable as a folder.
    QVERIFY(writeAgedFile(m_f->root.path(), "blocker", 0));
    m_f->settings.ArchiveDir = archiveDir.replace(u'@', m_f->root.path());
    m_f->settings.DoArchive = true;
    QVERIFY(!archiveFolderIsReady(m_f->data, m_f->settings));
    QVERIFY(writeAgedFile(m_f->data, "Type3/U~x.wav", 200));
    QVERIFY(writeAgedFile(m_f->data, "Headers/_ x.hdr", 200));
    // The data folder's entries before the calls, to show afterwards that nothing was made in it.
    const QStringList dataEntries = QDir(m_f->data).entryList(QDir::AllEntries | QDir::Hidden);
    const QString workingFolder = QDir::currentPath();
    // With the data folder as the working folder, a relative or empty archive path would land
    // inside it if it were used; the entry comparison below catches that.
    QVERIFY(QDir::setCurrent(m_f->data));

    // Neither way archives anything: the single-file call fails, the pass moves nothing, and no
    // message is shown.
    QVERIFY(!RemoveOrArchiveFile(m_f->data, m_f->settings, "type3/U~x.wav"));
    ArchiveOldFiles(*m_f->store);
    QVERIFY(QDir::setCurrent(workingFolder));

    QVERIFY(QFileInfo::exists(inData("Type3/U~x.wav")));
    QVERIFY(QFileInfo::exists(inData("Headers/_ x.hdr")));
    QCOMPARE(QDir(m_f->data).entryList(QDir::AllEntries | QDir::Hidden), dataEntries);
    QVERIFY(m_f->ui.messages.isEmpty());
}

void TestArchiveFolder::moveAcrossFileSystems() {
    // The second file system comes from /dev/shm; the test stops unless that folder lies on
    // another device than the data folder.
    QTemporaryDir other(QStringLiteral("/dev/shm/pv-archive-XXXXXX"));
    QVERIFY2(other.isValid(), "needs /dev/shm, a second file system, to move across");
    QVERIFY2(QStorageInfo(other.path()).device() != QStorageInfo(m_f->data).device(),
             "the data folder and /dev/shm must lie on different file systems");
    // A size that runs 7 bytes past 300 KiB, not a round number.
    const QByteArray content = test::randomBytes(300 * 1024 + 7);
    QVERIFY(writeAgedFile(m_f->data, "Headers/_ x.hdr", 30, content));
    const QDateTime written = QFileInfo(inData("Headers/_ x.hdr")).lastModified();
    const QString target = QDir(other.path()).filePath("_ x.hdr");

    QVERIFY(moveWithoutReplacing(inData("Headers/_ x.hdr"), target));
    QVERIFY(!QFileInfo::exists(inData("Headers/_ x.hdr")));
    QCOMPARE(readBytes(target), content);
    // The moved copy keeps its modification time to within a second.
    QVERIFY(qAbs(QFileInfo(target).lastModified().msecsTo(written)) < 1000);

    QVERIFY(writeAgedFile(m_f->data, "Headers/_ x.hdr", 0, "newer"));
    // A second move onto the now-taken name fails; both files keep their bytes, and the target
    // folder holds no extra file, hidden ones included.
    QVERIFY(!moveWithoutReplacing(inData("Headers/_ x.hdr"), target));
    QCOMPARE(readBytes(inData("Headers/_ x.hdr")), QByteArray("newer"));
    QCOMPARE(readBytes(target), content);
    QCOMPARE(QDir(other.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"_ x.hdr"});
}

void TestArchiveFolder::startupPassFilesOldFiles() {
    struct File {
        const char* path;
        int ageDays;
        const char* archived; // relative to the year folder; empty when the file stays
    };
    // Each file's content is its own path, so the bytes at a target show which file was moved
    // there.
    const File files[] = {
        {"Type3/U~old.wav", 200, "type3/U~old.wav"},
        {"Type3/D~recent.wav", 100, ""},
        {"Type12/C~old.wav", 200, "type12/C~old.wav"},
        {"Headers/_ old.hdr", 200, "Headers/_ old.hdr"},
        {"Headers/_ old.hdr_", 200, ""}, // the pass lists extensions of three characters at most
        {"Documents/U old.doc", 200, "Documents/U old.doc"},
        {"Documents/U old.docx", 200, ""},
        {"Documents/Done/U old.doc", 200, "Documents/Done/U old.doc"},
        {"Voice/U~old.wav", 200, ""},
    };
    // Files older than 120 days go and the 100-day file stays; jobTypeFolderCount 12 lets the pass
    // reach Type12, while the 200-day file in Voice stays.
    m_f->settings.ArchiveDays = 120;
    m_f->store->jobTypeFolderCount = 12;
    for (const File& file : files)
        QVERIFY(writeAgedFile(m_f->data, file.path, file.ageDays, file.path));

    ArchiveOldFiles(*m_f->store);

    const QDir year(yearFolder(startupYear()));
    for (const File& file : files) {
        // An empty archived text marks a file that stays.
        const bool moved = *file.archived != 0;
        QVERIFY2(QFileInfo::exists(inData(file.path)) != moved, file.path);
        if (moved) {
            const QString target = year.filePath(file.archived);
            QCOMPARE(readBytes(target), QByteArray(file.path));
            // The archived file keeps its old modification time, more than 199 days back.
            QVERIFY(QFileInfo(target).lastModified() < QDateTime::currentDateTime().addDays(-199));
        }
    }
    // The archive root gets a ReadMe with Windows line ends.
    QCOMPARE(readBytes(QDir(m_f->archive).filePath("ReadMe.txt")),
             QByteArray("Archive folder for Parlevox.\r\n"));
    QVERIFY(m_f->ui.messages.isEmpty());
}

void TestArchiveFolder::readMeComesWithANewYearFolder_data() {
    QTest::addColumn<bool>("yearFolderExists");
    QTest::addColumn<QByteArray>("readMe");
    QTest::newRow("new year folder: written anew")
        << false << QByteArray("Archive folder for Parlevox.\r\n");
    QTest::newRow("existing year folder: left alone") << true << QByteArray("earlier");
}

void TestArchiveFolder::readMeComesWithANewYearFolder() {
    QFETCH(bool, yearFolderExists);
    QFETCH(QByteArray, readMe);
    // An earlier ReadMe, 400 days old, is already in the archive root.
    QVERIFY(writeAgedFile(m_f->archive, "ReadMe.txt", 400, "earlier"));
    if (yearFolderExists)
        QVERIFY(QDir().mkpath(yearFolder(startupYear())));

    ArchiveOldFiles(*m_f->store);

    // The pass makes the year folder even with nothing to move, and rewrites the ReadMe only when
    // it had to create that folder.
    QVERIFY(QFileInfo(yearFolder(startupYear())).isDir());
    QCOMPARE(readBytes(QDir(m_f->archive).filePath("ReadMe.txt")), readMe);
}

// The limit counts over the whole pass, across source folders.
void TestArchiveFolder::startupPassMovesAtMost101Files() {
    // 150 old files, 100 voice files and then 50 headers. The first pass moves 101 of them, all of
    // Type1 and one header, which leaves 49; the second pass moves those 49.
    for (int i = 0; i < 100; ++i)
        QVERIFY(writeAgedFile(m_f->data, QStringLiteral("Type1/U~%1.wav").arg(i), 200));
    for (int i = 0; i < 50; ++i)
        QVERIFY(writeAgedFile(m_f->data, QStringLiteral("Headers/_ %1.hdr").arg(i), 200));
    const QDir year(yearFolder(startupYear()));
    const auto count = [](const QString& folder) {
        return QDir(folder).entryList(QDir::Files).size();
    };

    ArchiveOldFiles(*m_f->store);
    QCOMPARE(count(year.filePath("type1")), 100);
    QCOMPARE(count(year.filePath("Headers")), 1);
    QCOMPARE(count(inData("Type1")) + count(inData("Headers")), 49);

    ArchiveOldFiles(*m_f->store);
    QCOMPARE(count(year.filePath("Headers")), 50);
    QCOMPARE(count(inData("Headers")), 0);
}

QStringList TestArchiveFolder::writeJob(const QString& status, int number, int ageDays,
                                        const QString& rest) {
    // The newer-format document's name is the Letter document's name with an x added, so it ends
    // in .docx.
    const QString docx = documentName(number, "Letter", rest) + 'x';
    // Callers rely on this order: index 2 is the Report document in Documents.
    const QStringList paths{
        "Type3/" + voiceName(status, number, rest), "Headers/" + headerName(number, rest),
        "Documents/" + documentName(number, "Report", rest), "Documents/" + docx,
        "Documents/Done/" + documentName(number, "Report", rest)};
    // Each file's content is its path; an empty list tells the caller a write failed.
    for (const QString& path : paths)
        if (!writeAgedFile(m_f->data, path, ageDays, path.toUtf8()))
            return {};
    return paths;
}

// Only finished jobs leave, and only whole: an unfinished one still has to be sent, and a job
// with a recent or open document is still being worked on.
void TestArchiveFolder::startupPassTakesWholeFinishedJobs_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("documentAgeDays");
    QTest::addColumn<bool>("documentOpen");
    QTest::addColumn<bool>("archived");
    // These statuses are filed after 200 days. The next set stays, and so does a job with a recent
    // or open document, and both stay whole.
    for (const char* status : {"U", "C", "E", "T", "U~"})
        QTest::addRow("%s", status) << status << 200 << false << true;
    for (const char* status : {"D", "A", "M", "Q", "R", "N", "S", "L", "e", "A~"})
        QTest::addRow("%s", status) << status << 200 << false << false;
    QTest::newRow("A with a document written today") << "A" << 0 << false << false;
    QTest::newRow("U with a document written today") << "U" << 0 << false << false;
    QTest::newRow("U with a document open in LibreOffice") << "U" << 200 << true << false;
}

void TestArchiveFolder::startupPassTakesWholeFinishedJobs() {
    QFETCH(QString, status);
    QFETCH(int, documentAgeDays);
    QFETCH(bool, documentOpen);
    QFETCH(bool, archived);
    m_f->settings.ArchiveDays = 120;
    const QStringList paths = writeJob(status, 1, 200);
    QVERIFY(!paths.isEmpty());
    // Rewrites the Report document with the row's age: 200 keeps the job old, 0 makes it recent.
    QVERIFY(writeAgedFile(m_f->data, paths[2], documentAgeDays));
    // A lock from another computer next to the Report document makes it count as open.
    if (documentOpen)
        QVERIFY(test::writeForeignOfficeLock(inData("Documents"), documentName(1)));

    ArchiveOldFiles(*m_f->store);

    const QDir year(yearFolder(startupYear()));
    // Each file is either still in the data folder or in the year folder, never both, so a job is
    // never split; the type folder is lower-case in the archive.
    for (QString path : paths) {
        QVERIFY2(QFileInfo::exists(inData(path)) != archived, qPrintable(path));
        QVERIFY2(QFileInfo::exists(year.filePath(path.replace("Type3", "type3"))) == archived,
                 qPrintable(path));
    }
}

// A document whose name is already taken in the archive cannot move: the header that went
// before it comes back, and the voice file, which goes last, never leaves.
void TestArchiveFolder::failedMovePutsTheJobBack() {
    m_f->settings.ArchiveDays = 120;
    const QStringList paths = writeJob("U", 1, 200);
    QVERIFY(!paths.isEmpty());
    const QDir year(yearFolder(startupYear()));
    // The Report document's name is already taken in the year folder.
    QVERIFY(writeAgedFile(year.path(), paths[2], 1, "archived"));

    ArchiveOldFiles(*m_f->store);

    // After the failed job, every file is back in the data folder with its own bytes.
    for (const QString& path : paths)
        QCOMPARE(readBytes(inData(path)), path.toUtf8());
    QCOMPARE(readBytes(year.filePath(paths[2])), QByteArray("archived"));
    // A walk of the whole year folder finds only the file that was there before: the header that
    // moved came back, and nothing else was left behind.
    QDirIterator archivedFiles(year.path(), QDir::Files | QDir::Hidden,
                               QDirIterator::Subdirectories);
    QStringList inArchive;
    while (archivedFiles.hasNext())
        inArchive << year.relativeFilePath(archivedFiles.next());
    QCOMPARE(inArchive, QStringList{paths[2]});
}

// A file that no job owns goes by its own age; one that a job still in the data folder could
// own stays with that job.
void TestArchiveFolder::filesOfNoJobGoByTheirAge() {
    m_f->settings.ArchiveDays = 120;
    // Two jobs numbered 1: the finished one, and an unfinished one whose names end in 07a instead
    // of 07.
    const QStringList finished = writeJob("U", 1, 200);
    const QStringList unfinished = writeJob("D", 1, 200, "07a");
    // Files with no voice file to belong to: job 2's header and document and a text file in Type3,
    // all 200 days old.
    const QStringList old = {"Headers/" + headerName(2), "Documents/" + documentName(2),
                             "Type3/notes.txt"};
    // Job 3's header and document are only 100 days old, under the 120-day limit.
    const QStringList recent = {"Headers/" + headerName(3), "Documents/" + documentName(3)};
    for (const QString& path : old)
        QVERIFY(writeAgedFile(m_f->data, path, 200));
    for (const QString& path : recent)
        QVERIFY(writeAgedFile(m_f->data, path, 100));

    ArchiveOldFiles(*m_f->store);

    const QDir year(yearFolder(startupYear()));
    // The finished job and the old files of no job end up in the archive; the unfinished job's
    // files and the recent ones are still in the data folder.
    for (QString path : finished + old)
        QVERIFY2(QFileInfo::exists(year.filePath(path.replace("Type3", "type3"))),
                 qPrintable(path));
    for (const QString& path : unfinished + recent)
        QVERIFY2(QFileInfo::exists(inData(path)), qPrintable(path));
}

// The pass stops once more than 100 files have moved, but only between jobs.
void TestArchiveFolder::moveCapNeverSplitsAJob() {
    // 60 jobs of two files each, 120 files in all.
    for (int number = 1; number <= 60; ++number) {
        QVERIFY(writeAgedFile(m_f->data, "Type1/" + voiceName("U", number), 200));
        QVERIFY(writeAgedFile(m_f->data, "Headers/" + headerName(number), 200));
    }

    ArchiveOldFiles(*m_f->store);

    const QDir year(yearFolder(startupYear()));
    int archivedJobs = 0;
    for (int number = 1; number <= 60; ++number) {
        const bool voiceArchived =
            QFileInfo::exists(year.filePath("type1/" + voiceName("U", number)));
        // A job's header is archived exactly when its voice file is, and the voice file is then
        // gone from the data folder.
        QCOMPARE(QFileInfo::exists(year.filePath("Headers/" + headerName(number))), voiceArchived);
        QCOMPARE(QFileInfo::exists(inData("Type1/" + voiceName("U", number))), !voiceArchived);
        archivedJobs += voiceArchived;
    }
    // After 50 jobs, 100 files have moved, which is not more than 100, so the 51st job goes whole
    // and brings the count to 102; the pass stops there and leaves 9 jobs.
    QCOMPARE(archivedJobs, 51);
}

QTEST_GUILESS_MAIN(TestArchiveFolder)
#include "test_archive_folder.moc"
