/*
 * Checks how the data folder is chosen, prepared and filled. resolveDataFolder takes the stored
 * folder, an install-folder switch, the user data location and the install folder. It returns the
 * path to use and the folder to store. prepareDataFolder then takes that path: it makes any
 * missing folders with mode 0700, makes the folder current, and returns an empty string on success
 * or a problem text. createLocalFolders and countJobTypeFolders then work on the contents of a
 * folder that has been made.
 */
#include "core/settings/data_folder.h"
#include "support/file_mode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

class TestDataFolder : public QObject {
    Q_OBJECT

private slots:
    void resolve_data() {
        QTest::addColumn<QString>("appDataDir");
        QTest::addColumn<bool>("useInstallDir");
        QTest::addColumn<QString>("userData");
        QTest::addColumn<QString>("expectedPath");
        QTest::addColumn<QString>("expectedAppDataDir");
        // The user data location plus the product folder, with a trailing slash, because paths are
        // compared as plain strings.
        const QString product = "/home/u/.local/share/Corvantek/Parlevox Transcriptionist/";
        // A user data location that does not exist yet is still the one chosen (and made by
        // prepareDataFolder), never the program's folder.
        QTest::newRow("first start") << "" << false << "/home/u/.local/share" << product << product;
        // A stored folder gains its trailing slash and, since it is already stored,
        // appDataDirToWrite stays empty.
        QTest::newRow("stored") << "/srv/pv" << false << "/home/u/.local/share"
                                << "/srv/pv/"
                                << "";
        // The install-folder switch makes "/opt/pv" win even over a stored folder.
        QTest::newRow("install dir over stored") << "/srv/pv/" << true << ""
                                                 << "/opt/pv/"
                                                 << "";
        // The per-user choice is what gets stored, not the install-folder override.
        QTest::newRow("install dir, nothing stored") << "" << true << "/home/u/.local/share"
                                                     << "/opt/pv/" << product;
        // With nothing stored and no user data location there is no folder; this empty path is the
        // "unknown" case that prepareDataFolder refuses.
        QTest::newRow("no user data location") << "" << false << ""
                                               << ""
                                               << "";
    }

    void resolve() {
        QFETCH(QString, appDataDir);
        QFETCH(bool, useInstallDir);
        QFETCH(QString, userData);
        QFETCH(QString, expectedPath);
        QFETCH(QString, expectedAppDataDir);
        // Every row passes "/opt/pv" as the install folder.
        const auto choice = resolveDataFolder(appDataDir, useInstallDir, userData, "/opt/pv");
        QCOMPARE(choice.path, expectedPath);
        QCOMPARE(choice.appDataDirToWrite, expectedAppDataDir);
    }

    void prepareMakesPrivateFoldersAndEntersThem() {
        QTemporaryDir home;
        const QString userData = home.filePath(".local/share");
        // Nothing is stored, so this is the product folder under a user data location that does
        // not exist yet.
        const QString folder = resolveDataFolder({}, false, userData, "/opt/pv").path;
        const QString previous = QDir::currentPath();
        QCOMPARE(prepareDataFolder(folder), QString());
        // currentPath() has no trailing slash while the resolved path has one, so one is added
        // before comparing.
        QCOMPARE(QDir::currentPath() + "/", folder);
        // The current folder belongs to the whole process; restoring it keeps later tests out of a
        // temporary folder that is about to be deleted.
        QDir::setCurrent(previous);
        for (const QString& made : {home.filePath(".local"), userData, folder})
            QCOMPARE(fileMode(made), 0700);
        QVERIFY(QDir(folder).isEmpty()); // the write check leaves nothing behind
    }

    void prepareRefusesUnusableFolders_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("under a file") << "blocker/data/";
        // /proc/self exists but cannot be written, so the write check must fail there.
        QTest::newRow("read-only file system") << "/proc/self/";
        QTest::newRow("unknown") << "";
    }

    void prepareRefusesUnusableFolders() {
        QFETCH(QString, path);
        QTemporaryDir base;
        QFile blocker(base.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString previous = QDir::currentPath();
        // "blocker/data/" is relative, so the process must stand in base for the path to fall
        // under the file; it is restored before the check.
        QDir::setCurrent(base.path());
        const QString problem = prepareDataFolder(path);
        QDir::setCurrent(previous);
        QVERIFY(!problem.isEmpty());
    }

    void jobTypeFolderCount_data() {
        QTest::addColumn<QStringList>("extraFolders");
        QTest::addColumn<int>("expected");
        // createLocalFolders makes Type1 to Type9, so nine is the least count.
        QTest::newRow("none") << QStringList{} << 9;
        QTest::newRow("10 to 12") << QStringList{"Type10", "Type11", "Type12"} << 12;
        // Counting stops at the first missing number: Type11 and Type12 add nothing without
        // Type10.
        QTest::newRow("10 missing") << QStringList{"Type11", "Type12"} << 9;
        QTest::newRow("any case") << QStringList{"type10", "TYPE11"} << 11;
    }

    void jobTypeFolderCount() {
        QFETCH(QStringList, extraFolders);
        QFETCH(int, expected);
        QTemporaryDir data;
        QVERIFY(createLocalFolders(data.path()));
        for (const QString& folder : extraFolders)
            QVERIFY(QDir(data.path()).mkdir(folder));
        QCOMPARE(countJobTypeFolders(data.path()), expected);
    }

    void localFoldersAreCreated() {
        QTemporaryDir data;
        QVERIFY(createLocalFolders(data.path()));
        for (const char* name : {"Type1", "Type9", "Documents", "Headers", "Voice", "Templates"})
            QCOMPARE(fileMode(data.filePath(name)), 0700);
        QVERIFY(createLocalFolders(data.path())); // existing folders are not an error
    }

    void typeFolderThatIsAFileFails() {
        QTemporaryDir data;
        // A file named Type3 stands where createLocalFolders needs a folder.
        QFile blocker(data.filePath("Type3"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString failed;
        QVERIFY(!createLocalFolders(data.path(), &failed));
        // The folder that could not be made comes back through the optional out parameter.
        QVERIFY(failed.endsWith("Type3"));
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "test_data_folder.moc"
