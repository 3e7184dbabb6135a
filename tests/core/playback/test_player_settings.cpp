// The player's settings file as a user edits it by hand: the key list written without quotes,
// values outside their ranges, and what the player saved read back unchanged.
#include "core/playback/player_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

// All tests share one file in a folder that lives as long as the test object.
class TestPlayerSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    QString path() const { return m_folder.filePath("parlevox-player.ini"); }

    // Adds the [Player] group, so rows give only key lines; truncating keeps no lines from an
    // earlier row.
    void writeSettings(const QByteArray& lines) {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Player]\n" + lines);
    }

private slots:
    void handWrittenValuesAreRead_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("globalKeys");
        QTest::addColumn<double>("autoRewind");
        QTest::addColumn<int>("speed");
        // Rows that omit AutoRewindSeconds or SpeedPercent expect 1 second and 100 percent, the
        // values read when those keys are absent.
        QTest::newRow("one key") << QByteArray("GlobalKeys=Stop=Ctrl+F4\n") << "Stop=Ctrl+F4" << 1.0
                                 << 100;
        QTest::newRow("keys without quotes")
            << QByteArray("GlobalKeys=PlayPause=F10,Stop=Ctrl+F4\n") << "PlayPause=F10,Stop=Ctrl+F4"
            << 1.0 << 100;
        QTest::newRow("keys in quotes") << QByteArray("GlobalKeys=\"PlayPause=F10,Stop=Ctrl+F4\"\n")
                                        << "PlayPause=F10,Stop=Ctrl+F4" << 1.0 << 100;
        // Expects 9 seconds to come back as the rewind maximum and 20 percent as the speed
        // minimum; no GlobalKeys line gives an empty text.
        QTest::newRow("ranges") << QByteArray("AutoRewindSeconds=9\nSpeedPercent=20\n") << ""
                                << TransportControl::MaxAutoRewindSeconds
                                << TransportControl::MinSpeedPercent;
    }
    void handWrittenValuesAreRead() {
        QFETCH(QByteArray, line);
        writeSettings(line);
        const PlayerSettings settings = loadPlayerSettings(path());
        // QTEST compares with the column of that name in the current row.
        QTEST(settings.globalKeys, "globalKeys");
        QTEST(settings.timing.autoRewindSeconds, "autoRewind");
        QTEST(settings.speedPercent, "speed");
    }

    // The file is written by savePlayerSettings, not by hand, so this checks that what it writes,
    // loadPlayerSettings reads back.
    void savedSettingsReadBack() {
        PlayerSettings saved;
        saved.globalKeys = QStringLiteral("PlayPause=F10,Rewind=Shift+F7");
        saved.speedPercent = 130;
        saved.stayOnTop = true;
        savePlayerSettings(saved, path());
        const PlayerSettings read = loadPlayerSettings(path());
        QCOMPARE(read.globalKeys, saved.globalKeys);
        QCOMPARE(read.speedPercent, 130);
        QVERIFY(read.stayOnTop);
    }
};

QTEST_GUILESS_MAIN(TestPlayerSettings)
#include "test_player_settings.moc"
