// One player per user: the first start listens, a later start hands its file over (as an
// absolute path, whatever its letters) and ends; a socket left by a killed player is taken over;
// the socket is the user's alone.
#include "core/playback/player_instance.h"
#include "support/file_mode.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace pv;

namespace {

// What a player killed with SIGKILL leaves: a socket file nobody listens on.
bool leaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::listen(fd, 1) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

} // namespace

class TestPlayerInstance : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_runtime;
    QString socketPath() const { return m_runtime->filePath("parlevox-player"); }

private slots:
    void init() { m_runtime = std::make_unique<QTemporaryDir>(); }

    void laterStartHandsItsFileOver_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("received");
        const QString cwd = QDir::currentPath();
        QTest::newRow("absolute") << "/data/Voice/D~07240015_1.wav"
                                  << "/data/Voice/D~07240015_1.wav";
        QTest::newRow("relative, with blanks and accents")
            << "Voice/Dr Müller 07.wav" << cwd + "/Voice/Dr Müller 07.wav";
        QTest::newRow("no file: the window comes forward") << QString() << QString();
    }

    void laterStartHandsItsFileOver() {
        QFETCH(QString, file);
        QFETCH(QString, received);
        PlayerInstance first(socketPath());
        QSignalSpy handedOver(&first, &PlayerInstance::handedOver);
        QCOMPARE(first.start("first.wav"), PlayerInstance::Role::Running);
        QCOMPARE(first.error(), QString());
        PlayerInstance second(socketPath());
        QCOMPARE(second.start(file), PlayerInstance::Role::HandedOver);
        QTRY_COMPARE(handedOver.size(), 1);
        QCOMPARE(handedOver[0][0].toString(), received);
        // And again: the running player keeps listening.
        PlayerInstance third(socketPath());
        QCOMPARE(third.start("/next.wav"), PlayerInstance::Role::HandedOver);
        QTRY_COMPARE(handedOver.size(), 2);
        QCOMPARE(handedOver[1][0].toString(), QStringLiteral("/next.wav"));
    }

    // What a program does that becomes the player by other means: with no player open it
    // hands nothing over and leaves no socket that a later start could hand its file to.
    void handOverAloneNeverListens() {
        PlayerInstance probe(socketPath());
        QVERIFY(!probe.handOver("first.wav"));
        QVERIFY(!QFile::exists(socketPath()));
        PlayerInstance player(socketPath());
        QSignalSpy handedOver(&player, &PlayerInstance::handedOver);
        QCOMPARE(player.start("first.wav"), PlayerInstance::Role::Running);
        QVERIFY(PlayerInstance(socketPath()).handOver("/second.wav"));
        QTRY_COMPARE(handedOver.size(), 1);
    }

    void staleSocketIsTakenOver() {
        QVERIFY(leaveStaleSocket(socketPath()));
        PlayerInstance player(socketPath());
        QSignalSpy handedOver(&player, &PlayerInstance::handedOver);
        QCOMPARE(player.start("first.wav"), PlayerInstance::Role::Running);
        QCOMPARE(player.error(), QString());
        PlayerInstance later(socketPath());
        QCOMPARE(later.start("/second.wav"), PlayerInstance::Role::HandedOver);
        QTRY_COMPARE(handedOver.size(), 1);
    }

    void socketIsTheUsersAlone() {
        PlayerInstance player(socketPath());
        QCOMPARE(player.start("first.wav"), PlayerInstance::Role::Running);
        QCOMPARE(fileMode(socketPath()) & 077, 0);
    }

    // The runtime folder cannot hold the socket: the player still runs, and says why it cannot
    // be handed files.
    void playerRunsWithoutASocket() {
        const QString path = m_runtime->filePath("missing/parlevox-player");
        PlayerInstance player(path);
        QCOMPARE(player.start("first.wav"), PlayerInstance::Role::Running);
        QVERIFY2(player.error().contains(path), qPrintable(player.error()));
    }
};

QTEST_GUILESS_MAIN(TestPlayerInstance)
#include "test_player_instance.moc"
