// parlevox-player as Play starts it, with a player already open: it hands the voice file over
// (a name with blanks and non-ASCII letters, made absolute) and ends, and it loads neither the
// playback engine nor the widgets, which would cost more than the whole hand-over.
#include "core/playback/player_instance.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

namespace {

QString front() {
    return qEnvironmentVariable("PARLEVOX_BINARY_DIR") + "/src/gui/app/parlevox-player";
}

} // namespace

class TestPlayerFront : public QObject {
    Q_OBJECT

private slots:
    void handsOverWithoutLoadingTheEngine() {
        QTemporaryDir runtime;
        QVERIFY(QFile::setPermissions(runtime.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        PlayerInstance running(runtime.filePath(QStringLiteral("parlevox-player")));
        QCOMPARE(running.start({}), PlayerInstance::Role::Running);
        QSignalSpy handedOver(&running, &PlayerInstance::handedOver);

        QProcess player;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        player.setProcessEnvironment(environment);
        player.setWorkingDirectory(runtime.path());
        player.start(front(), {QStringLiteral("Diktat Dr. Müller.wav")});
        QVERIFY2(player.waitForStarted(), qPrintable(player.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(handedOver.count(), 1, 10000);
        QCOMPARE(handedOver.first().first().toString(),
                 runtime.filePath(QStringLiteral("Diktat Dr. Müller.wav")));
        // The open player (this test) must go on answering while the program ends.
        QTRY_COMPARE_WITH_TIMEOUT(player.state(), QProcess::NotRunning, 10000);
        QCOMPARE(player.exitCode(), 0);

        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {front()});
        QVERIFY(ldd.waitForFinished());
        const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        QVERIFY2(libraries.contains("libQt6Core"), qPrintable(libraries));
        QVERIFY2(!libraries.contains("libmpv") && !libraries.contains("libQt6Widgets"),
                 qPrintable(libraries));
    }
};

QTEST_GUILESS_MAIN(TestPlayerFront)
#include "test_player_front.moc"
