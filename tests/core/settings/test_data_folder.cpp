#include "core/settings/data_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

class TestDataFolder : public QObject {
    Q_OBJECT

private slots:
    void firstStartCreatesFolderUnderUserData() {
        QTemporaryDir base, program;
        const auto choice = resolveDataFolder({}, false, base.path(), program.path());
        const QString expected = base.path() + "/Corvantek/Parlevox Transcriptionist/";
        QCOMPARE(choice.path, expected);
        QVERIFY(choice.writeAppDataDir);
        QVERIFY(QDir(expected).exists());
    }

    void storedFolderIsTakenAsItStands() {
        QTemporaryDir program;
        const auto choice = resolveDataFolder("/srv/pv", false, "/nonexistent", program.path());
        QCOMPARE(choice.path, QString("/srv/pv/"));
        QVERIFY(!choice.writeAppDataDir);
    }

    void missingUserDataFallsBackToProgramFolder() {
        QTemporaryDir program;
        const auto choice = resolveDataFolder({}, false, "/nonexistent/appdata", program.path());
        QCOMPARE(choice.path, program.path() + "/");
        QVERIFY(choice.writeAppDataDir);
    }

    void useInstallDirOverridesWithoutRewriting() {
        QTemporaryDir program;
        const auto stored = resolveDataFolder("/srv/pv/", true, {}, program.path());
        QCOMPARE(stored.path, program.path() + "/");
        QVERIFY(!stored.writeAppDataDir);
    }

    void jobTypeFolderCount_data() {
        QTest::addColumn<QStringList>("extraFolders");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << QStringList{} << 9;
        QTest::newRow("10 to 12") << QStringList{"Type10", "Type11", "Type12"} << 12;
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
            QVERIFY2(QDir(data.filePath(name)).exists(), name);
        QVERIFY(createLocalFolders(data.path())); // existing folders are not an error
    }

    void typeFolderThatIsAFileFails() {
        QTemporaryDir data;
        QFile blocker(data.filePath("Type3"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString failed;
        QVERIFY(!createLocalFolders(data.path(), &failed));
        QVERIFY(failed.endsWith("Type3"));
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "test_data_folder.moc"
