// parlevox-player itself, started as the client's Play starts it: a second start hands its file
// to the player already open and ends at once, and that player switches to it (noting where it
// left the first file); a player killed without a chance to clean up leaves a socket that the
// next start takes over.
#include "core/playback/audio_signal.h"
#include "core/playback/position_memory.h"
#include "core/playback/wav_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/prctl.h>

using namespace pv;

namespace {

const QString JobA = QStringLiteral("D~07240015_100210045107.wav");
const QString JobB = QStringLiteral("D~07240016_Dr Müller 100210045107.wav");

} // namespace

class TestPlayerProgram : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    std::unique_ptr<QTemporaryDir> m_runtimeDir; // the user's runtime folder: 0700, one a test
    QString m_runtime;
    QString m_positions;
    QList<QProcess*> m_players;

    QString voice(const QString& job) const { return m_work.filePath(job); }

    QProcess* startPlayer(const QString& file) {
        auto* player = new QProcess;
        m_players.append(player);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", m_runtime);
        environment.insert("XDG_STATE_HOME", m_work.filePath("state"));
        player->setProcessEnvironment(environment);
        player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        player->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        player->start(QDir(qEnvironmentVariable("PARLEVOX_BINARY_DIR"))
                          .filePath("src/gui/app/parlevox-player"),
                      {"--audio-output", "null", file});
        return player;
    }

    // The player window itself (parlevox-player becomes it when no player is open) listening,
    // and playing its file for a moment. The socket alone could still be a killed player's, or
    // the one parlevox-player listens on for a moment before it becomes the window.
    void waitUntilRunning(QProcess* player) {
        QVERIFY2(player->waitForStarted(10000), qPrintable(player->errorString()));
        const QString exe = QStringLiteral("/proc/%1/exe").arg(player->processId());
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo(exe).symLinkTarget().endsWith("/parlevox-player-window") &&
                answers(m_runtime + "/parlevox-player"),
            10000);
        QTest::qWait(1000);
        QCOMPARE(player->state(), QProcess::Running);
    }

    static bool answers(const QString& socketPath) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        return socket.waitForConnected(1000);
    }

    // A later start with `file` ends by itself at once, and the running player notes where it
    // left `left` as it switches.
    void handOver(QProcess* running, const QString& file, const QString& left) {
        QElapsedTimer clock;
        clock.start();
        QProcess* later = startPlayer(file);
        QVERIFY(later->waitForFinished(10000));
        QCOMPARE(later->exitStatus(), QProcess::NormalExit);
        QCOMPARE(later->exitCode(), 0);
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY(PositionMemory(m_positions).position(left).value_or(0) > 0.5);
        QCOMPARE(running->state(), QProcess::Running);
    }

private slots:
    void initTestCase() {
        for (const QString& job : {JobA, JobB})
            QVERIFY(writePcm16Wav(voice(job), ::test::sineTone(440, 30, 8000), 8000));
        m_positions = m_work.filePath("state/parlevox/player-positions.json");
    }

    void init() {
        m_runtimeDir = std::make_unique<QTemporaryDir>();
        m_runtime = m_runtimeDir->path();
        QFile::remove(m_positions);
    }

    void cleanup() {
        for (QProcess* player : std::as_const(m_players)) {
            player->kill();
            player->waitForFinished(10000);
        }
        qDeleteAll(m_players);
        m_players.clear();
    }

    void secondStartHandsItsFileToTheOpenPlayer() {
        QProcess* first = startPlayer(voice(JobA));
        waitUntilRunning(first);
        handOver(first, voice(JobB), JobA);
    }

    void killedPlayersSocketIsTakenOver() {
        QProcess* killed = startPlayer(voice(JobA));
        waitUntilRunning(killed);
        killed->kill();
        QVERIFY(killed->waitForFinished(10000));
        QVERIFY(QFile::exists(m_runtime + "/parlevox-player"));

        QProcess* next = startPlayer(voice(JobB));
        waitUntilRunning(next);
        handOver(next, voice(JobA), JobB);
    }
};

QTEST_GUILESS_MAIN(TestPlayerProgram)
#include "test_player_program.moc"
