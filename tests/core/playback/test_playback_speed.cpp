// Playing at another speed through real libmpv, its samples written to a file (ao=pcm): a 1 kHz
// tone at half, normal and double speed lasts twice, once and half as long, and is still 1 kHz.
#include "audio_signal.h"
#include "core/playback/transport_control.h"
#include "core/playback/wav_file.h"
#include "load_outcome.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pv;

class TestPlaybackSpeed : public QObject {
    Q_OBJECT

private slots:
    void speedChangesLengthButNotPitch_data() {
        QTest::addColumn<int>("speedPercent");
        QTest::newRow("half speed") << 50;
        QTest::newRow("normal speed") << 100;
        QTest::newRow("double speed") << 200;
    }

    void speedChangesLengthButNotPitch() {
        QFETCH(int, speedPercent);
        constexpr double ToneSeconds = 4;
        QTemporaryDir folder;
        const QString tone = folder.filePath(QStringLiteral("tone.wav"));
        const QString output = folder.filePath(QStringLiteral("played.wav"));
        QVERIFY(writePcm16Wav(tone, test::sineTone(1000, ToneSeconds, 16000), 16000));
        {
            TransportControl control({QStringLiteral("pcm"), output});
            // Chosen before the file opens: the pcm output, running ahead of real time, has
            // filtered its samples by the time a later change would reach them.
            control.setSpeedPercent(speedPercent);
            QCOMPARE(test::loadOutcome(control, tone), QString());
            control.play();
            // At its end the file stays open, paused on the last sample.
            QTRY_VERIFY_WITH_TIMEOUT(!control.isPlaying() && control.position() > ToneSeconds - 0.1,
                                     20000);
        }
        const auto played = test::readCapturedWav(output);
        QVERIFY(played);
        const double expectedSeconds = ToneSeconds * 100 / speedPercent;
        QVERIFY2(qAbs(played->seconds() - expectedSeconds) < 0.03 * expectedSeconds,
                 qPrintable(QStringLiteral("%1 s played").arg(played->seconds())));
        const double pitch = test::dominantFrequency(*played, 400, 2500);
        QVERIFY2(qAbs(pitch - 1000) < 30, qPrintable(QStringLiteral("%1 Hz").arg(pitch)));
    }
};

QTEST_GUILESS_MAIN(TestPlaybackSpeed)
#include "test_playback_speed.moc"
