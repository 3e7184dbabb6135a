/*
 * Checks that the app data folder and the use-install-folder flag read as empty and false before
 * anything is stored, come back as written, and that the flag is kept in QSettings as the string
 * "1" in group Settings.
 */
#include "core/settings/registry.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTest>

class TestRegistry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // Test mode is switched on first so that clear() empties a test copy of these settings;
        // the empty and false values checked first depend on it.
        QSettings("Corvantek", "Parlevox Transcriptionist").clear();
    }

    void clientValuesRoundTrip() {
        QCOMPARE(pv::registry::readAppDataDir(), QString());
        QCOMPARE(pv::registry::readUseInstallDir(), false);

        QVERIFY(pv::registry::writeAppDataDir("/data/Parlevox Transcriptionist/"));
        QVERIFY(pv::registry::writeUseInstallDir(true));
        QCOMPARE(pv::registry::readAppDataDir(), QString("/data/Parlevox Transcriptionist/"));
        QCOMPARE(pv::registry::readUseInstallDir(), true);

        // Stored as the strings "1" and "0" in group Settings.
        const QSettings stored("Corvantek", "Parlevox Transcriptionist");
        QCOMPARE(stored.value("Settings/UseInstallDir").toString(), QString("1"));
        QVERIFY(pv::registry::writeUseInstallDir(false));
        QCOMPARE(pv::registry::readUseInstallDir(), false);
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "test_registry.moc"
