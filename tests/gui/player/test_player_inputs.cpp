// The player driven from outside its window, on a real libmpv session (ao=null): a pedal behind
// a FIFO standing in for its hidraw node plays while the middle pedal is held and pauses with the
// short rewind when it is let go, winds while left or right is held, and an unplug while held
// pauses; a later start's file opens in the running player, each file where it was left; what
// does not work (no global keys on this display, a pedal it cannot read) stays in the window.
#include "core/playback/audio_signal.h"
#include "core/playback/pedal_lookup.h"
#include "core/playback/player_instance.h"
#include "core/playback/position_memory.h"
#include "core/playback/transport_control.h"
#include "core/playback/wav_file.h"
#include "gui/player/player_inputs.h"
#include "gui/player/player_window.h"
#include "support/fake_pedal.h"
#include "support/without_permission_overrides.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

namespace {

const QString JobA = QStringLiteral("D~07240015_100210045107.wav");
const QString JobB = QStringLiteral("D~07240016_100210045107.wav");

bool near(double position, double expected) {
    return qAbs(position - expected) < 0.4;
}

constexpr quint8 Left = 1, Middle = 2, Right = 4;

} // namespace

class TestPlayerInputs : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    PlayerInputPlaces m_places;
    QString m_node;

    struct Player {
        TransportControl control{PlaybackOptions{QStringLiteral("null")}};
        PlayerWindow window;
        PlayerInputs inputs;
        Player(const QString& settings, const PlayerInputPlaces& places)
            : window(control, settings), inputs(control, window, places) {}
    };

    std::unique_ptr<Player> openPlayer() {
        auto player = std::make_unique<Player>(m_data.filePath("parlevox-player.ini"), m_places);
        player->window.show();
        player->inputs.start(QString());
        return player;
    }

    QString voice(const QString& job) const { return m_data.filePath("Voice/" + job); }

    // The file that was opened, paused at `seconds`.
    static void pauseAt(Player& player, double seconds) {
        QTRY_VERIFY(player.control.isPlaying());
        player.control.pauseWithRewind();
        player.control.seekTo(seconds);
        QTRY_VERIFY(!player.control.isPlaying() && near(player.control.position(), seconds));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir(m_data.path()).mkpath("Voice"));
        for (const QString& job : {JobA, JobB})
            QVERIFY(writePcm16Wav(voice(job), ::test::sineTone(440, 75, 8000), 8000));
        m_places.pedals = {m_data.filePath("sys"), m_data.filePath("dev")};
        m_places.positions = m_data.filePath("state/player-positions.json");
        QVERIFY(
            pv::test::addSysfsHidraw(m_places.pedals.sysfs, "hidraw0", pv::test::InfinityHidId));
        m_node = pv::test::addFifoNode(m_places.pedals.dev, "hidraw0");
        QVERIFY(!m_node.isEmpty());
    }

    void pedalsDriveThePlayer() {
        const auto player = openPlayer();
        TransportControl& control = player->control;
        pv::test::PedalReportWriter pedal(m_node);
        player->inputs.open(voice(JobA));
        pauseAt(*player, 10);
        QVERIFY(!QTest::currentTestFailed());

        QVERIFY(pedal.write(pv::test::infinityReport(Middle)));
        QTRY_VERIFY(control.isPlaying());
        QTRY_VERIFY(control.position() > 11.5);
        QVERIFY(pedal.write(pv::test::infinityReport(0)));
        const double letGo = control.position();
        QTRY_VERIFY(!control.isPlaying());
        QTRY_VERIFY2(
            near(control.position(), letGo - 1.0),
            qPrintable(QString("%1 after letting go at %2").arg(control.position()).arg(letGo)));

        const double beforeRewind = control.position();
        QVERIFY(pedal.write(pv::test::infinityReport(Left)));
        QTRY_VERIFY(control.position() < beforeRewind - 3.5);
        QVERIFY(pedal.write(pv::test::infinityReport(0)));
        QTest::qWait(100);
        const double rewound = control.position();
        QTest::qWait(TransportControl::WindRepeatMs * 2);
        QVERIFY(near(control.position(), rewound));
        QVERIFY(!control.isPlaying());

        QVERIFY(pedal.write(pv::test::infinityReport(Right)));
        QTRY_VERIFY(control.position() > rewound + 3.5);
        QVERIFY(pedal.write(pv::test::infinityReport(0)));
        QTest::qWait(100);
        const double forward = control.position();
        QTest::qWait(TransportControl::WindRepeatMs * 2);
        QVERIFY(near(control.position(), forward));

        // Unplugged while the middle pedal is down: playing stops.
        QVERIFY(pedal.write(pv::test::infinityReport(Middle)));
        QTRY_VERIFY(control.isPlaying());
        pedal.unplug();
        QTRY_VERIFY(!control.isPlaying());
    }

    void laterStartsOpenTheirFileWhereItWasLeft() {
        const auto player = openPlayer();
        PlayerInstance running(m_data.filePath("parlevox-player"));
        QCOMPARE(running.start(voice(JobA)), PlayerInstance::Role::Running);
        player->inputs.follow(running);
        player->inputs.open(voice(JobA));
        pauseAt(*player, 20);
        QVERIFY(!QTest::currentTestFailed());
        player->control.play();

        // Handed over while playing: the new file pauses while it loads, at the old one's place.
        PlayerInstance second(m_data.filePath("parlevox-player"));
        QCOMPARE(second.start(voice(JobB)), PlayerInstance::Role::HandedOver);
        QTRY_COMPARE(player->window.lblJob->text(), JobB);
        QTRY_VERIFY(player->control.isPlaying() && player->control.position() < 5);
        const PositionMemory remembered(m_places.positions);
        QVERIFY(near(remembered.position(JobA).value_or(-1), 20));
        QCOMPARE(remembered.position(JobB), std::nullopt);

        PlayerInstance third(m_data.filePath("parlevox-player"));
        QCOMPARE(third.start(voice(JobA)), PlayerInstance::Role::HandedOver);
        QTRY_COMPARE(player->window.lblJob->text(), JobA);
        QTRY_VERIFY(player->control.isPlaying());
        QTRY_VERIFY2(player->control.position() >= 20 && player->control.position() < 22,
                     qPrintable(QString::number(player->control.position())));
    }

    // On this display (offscreen) no program can take keys from other windows; and a pedal
    // whose node the user may not read.
    void whatDoesNotWorkStaysInTheWindow() {
        QVERIFY(QFile::setPermissions(m_node, {}));
        std::unique_ptr<Player> player;
        {
            pv::test::WithoutPermissionOverrides unprivileged;
            player = openPlayer();
        }
        QVERIFY(QFile::setPermissions(m_node, QFile::ReadOwner | QFile::WriteOwner));
        player->inputs.open(voice(JobA));
        QTRY_VERIFY(player->control.isPlaying());
        const QString message = player->window.lblMessage->text();
        QVERIFY2(player->window.lblMessage->isVisible(), qPrintable(message));
        QVERIFY2(message.contains("The keys F9, F4, F7 and F8 work only while the player's "
                                  "window has the focus") &&
                     message.contains("cannot be read"),
                 qPrintable(message));
    }
};

QTEST_MAIN(TestPlayerInputs)
#include "test_player_inputs.moc"
