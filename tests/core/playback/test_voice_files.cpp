// Voice files of every kind loaded into the player: the formats it plays (also a .vox, and a
// name with blanks and non-ASCII letters) load with their length; every file it cannot play
// ends in one message naming the file and why, never a hang or a crash.
#include "audio_signal.h"
#include "core/playback/transport_control.h"
#include "core/playback/wav_file.h"
#include "load_outcome.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

namespace {

QByteArray toneWav(double seconds) {
    return pcm16WavBytes(test::sineTone(440, seconds, 8000), 8000);
}

} // namespace

class TestVoiceFiles : public QObject {
    Q_OBJECT

private slots:
    void loadsOrSaysWhy_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<double>("expectedSeconds");  // when it plays
        QTest::addColumn<QString>("expectedMessage"); // when it does not
        QTest::newRow("wav") << "D~07240015_100210045107.wav" << toneWav(2) << 2.0 << "";
        QTest::newRow("blanks and non-ASCII letters")
            << "Diktat Dr. Müller – Ødegård.wav" << toneWav(1) << 1.0 << "";
        // Two samples a byte at 6 kHz: 3000 bytes are one second.
        QTest::newRow("vox") << "D~07240015_100210045107.vox" << QByteArray(3000, '\x11') << 1.0
                             << "";
        QTest::newRow("cut after its first second")
            << "cut.wav" << toneWav(4).left(44 + 8000 * 2) << 1.0 << "";
        QTest::newRow("0 bytes") << "empty.wav" << QByteArray() << 0.0
                                 << "cannot be played: it is empty (0 bytes).";
        QTest::newRow("not audio")
            << "notes.wav" << QByteArray("Patient notes, not sound.\n").repeated(40) << 0.0
            << "cannot be played: it is not audio this player can decode";
        QTest::newRow("cut inside its header")
            << "header.wav" << toneWav(1).left(20) << 0.0
            << "cannot be played: it is not audio this player can decode";
        QTest::newRow("DSS Pro") << "D~07240015_100210045107.ds2" << QByteArray(4096, '\x03') << 0.0
                                 << "cannot be played: it is in the DSS Pro format (.ds2), which "
                                    "this player cannot decode.";
    }

    void loadsOrSaysWhy() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(double, expectedSeconds);
        QFETCH(QString, expectedMessage);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        TransportControl control(PlaybackOptions{QStringLiteral("null")});
        const QString outcome = test::loadOutcome(control, path);
        if (expectedMessage.isEmpty()) {
            QVERIFY2(outcome.isEmpty(), qPrintable(outcome));
            QTRY_VERIFY2(qAbs(control.duration() - expectedSeconds) < 0.05,
                         qPrintable(QString::number(control.duration())));
        } else {
            QVERIFY2(outcome.startsWith(
                         QStringLiteral("The voice file %1 ").arg(QDir::toNativeSeparators(path))),
                     qPrintable(outcome));
            QVERIFY2(outcome.contains(expectedMessage), qPrintable(outcome));
        }
    }

    // A computer without a usable sound output: the file is fine, and the message says so.
    void soundOutputThatCannotOpenIsNamed() {
        QTemporaryDir folder;
        const QString path = folder.filePath("D~07240015_100210045107.wav");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(toneWav(1)) > 0);
        file.close();
        TransportControl control(
            PlaybackOptions{QStringLiteral("pcm"), folder.filePath("no such folder/out.wav")});
        QSignalSpy failed(&control, &TransportControl::failed);
        QSignalSpy playing(&control, &TransportControl::playingChanged);
        control.load(path);
        control.play();
        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 10000);
        // Nothing plays, and the window's button must not go on offering Pause.
        QVERIFY(!control.isPlaying());
        QTRY_VERIFY(!playing.isEmpty() && !playing.last().first().toBool());
        const QString outcome = failed.first().first().toString();
        QVERIFY2(outcome.contains("cannot be played: no sound output could be opened"),
                 qPrintable(outcome));
        QVERIFY2(!outcome.contains("not audio"), qPrintable(outcome));
    }

    void missingFileIsNamed() {
        TransportControl control(PlaybackOptions{QStringLiteral("null")});
        QCOMPARE(test::loadOutcome(control, QStringLiteral("/nonexistent/dictation.wav")),
                 QStringLiteral("The voice file /nonexistent/dictation.wav cannot be played: it "
                                "does not exist."));
    }
};

QTEST_GUILESS_MAIN(TestVoiceFiles)
#include "test_voice_files.moc"
