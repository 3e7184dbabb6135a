// The transport on a real libmpv session playing into nothing (ao=null, in real time): a pause
// steps back by the auto-rewind time, a wind step moves by the step time and repeats while
// held, stop returns to the start, a position asked for before loading is where it begins, and
// speed stays within 50-200 % in 10 % steps.
#include "audio_signal.h"
#include "core/playback/transport_control.h"
#include "core/playback/wav_file.h"
#include "load_outcome.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pv;

namespace {

constexpr double ToneSeconds = 20;
// What playing between a command and its check may add, and libmpv's seek granularity.
constexpr double Tolerance = 0.25;

} // namespace

class TestTransportControl : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    QString m_tone;

    // A transport with the tone loaded, paused at `start` (asked for before loading).
    std::unique_ptr<TransportControl> loadedAt(double start, const TransportTiming& timing = {}) {
        auto control = std::make_unique<TransportControl>(PlaybackOptions{QStringLiteral("null")});
        control->setTiming(timing);
        control->seekTo(start);
        const QString failure = test::loadOutcome(*control, m_tone);
        if (!failure.isEmpty())
            qWarning("%s", qPrintable(failure));
        return failure.isEmpty() ? std::move(control) : nullptr;
    }

    static bool near(double position, double expected) {
        return qAbs(position - expected) < Tolerance;
    }

private slots:
    void initTestCase() {
        m_tone = m_folder.filePath(QStringLiteral("tone.wav"));
        QVERIFY(writePcm16Wav(m_tone, test::sineTone(440, ToneSeconds, 8000), 8000));
    }

    void pauseStepsBackByAutoRewind_data() {
        QTest::addColumn<double>("autoRewind");
        QTest::addColumn<double>("expected");
        QTest::newRow("default 1.0 s") << 1.0 << 9.0;
        QTest::newRow("none") << 0.0 << 10.0;
        QTest::newRow("2.5 s") << 2.5 << 7.5;
        QTest::newRow("more than 5 s is 5 s") << 9.0 << 5.0;
    }

    void pauseStepsBackByAutoRewind() {
        QFETCH(double, autoRewind);
        QFETCH(double, expected);
        const auto control = loadedAt(10, {autoRewind, 2.0});
        QVERIFY(control);
        QTRY_VERIFY(near(control->position(), 10));
        control->play();
        QVERIFY(control->isPlaying());
        control->pauseWithRewind();
        QVERIFY(!control->isPlaying());
        QTRY_VERIFY2(near(control->position(), expected),
                     qPrintable(QString::number(control->position())));
        // A second pause while paused does not step back again.
        control->pauseWithRewind();
        QTest::qWait(200);
        QVERIFY(near(control->position(), expected));
    }

    void togglePlayPlaysAndPausesWithRewind() {
        const auto control = loadedAt(10);
        QVERIFY(control);
        control->seekTo(12);
        QTRY_VERIFY(near(control->position(), 12));
        control->togglePlay();
        QVERIFY(control->isPlaying());
        QTest::qWait(500);
        control->togglePlay();
        QVERIFY(!control->isPlaying());
        QTRY_VERIFY2(near(control->position(), 11.5),
                     qPrintable(QString::number(control->position())));
    }

    void windStepsAndRepeatsWhileHeld_data() {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<double>("expected");
        QTest::newRow("rewind tapped") << false << 0 << 8.0;
        QTest::newRow("forward tapped") << true << 0 << 12.0;
        // Steps at 0, 400 and 800 ms.
        QTest::newRow("rewind held 1 s") << false << 1000 << 4.0;
        QTest::newRow("forward held 1 s") << true << 1000 << 16.0;
    }

    void windStepsAndRepeatsWhileHeld() {
        QFETCH(bool, forward);
        QFETCH(int, heldMs);
        QFETCH(double, expected);
        const auto control = loadedAt(10);
        QVERIFY(control);
        QTRY_VERIFY(near(control->position(), 10));
        forward ? control->startForward() : control->startRewind();
        QTest::qWait(heldMs);
        control->stopWinding();
        QTRY_VERIFY2(near(control->position(), expected),
                     qPrintable(QString::number(control->position())));
        QTest::qWait(TransportControl::WindRepeatMs + 100);
        QVERIFY2(near(control->position(), expected), "it went on winding after release");
    }

    void quickStepsAddUp() {
        const auto control = loadedAt(10);
        QVERIFY(control);
        QTRY_VERIFY(near(control->position(), 10));
        // Faster than libmpv gets to each place: every step counts from the one before.
        control->stepBackward();
        control->stepBackward();
        control->stepBackward();
        control->stepForward();
        QTRY_VERIFY2(near(control->position(), 6),
                     qPrintable(QString::number(control->position())));
    }

    void stopReturnsToTheStart() {
        const auto control = loadedAt(10);
        QVERIFY(control);
        control->play();
        control->stop();
        QVERIFY(!control->isPlaying());
        QTRY_VERIFY(near(control->position(), 0));
    }

    void speedStaysWithinItsRangeInTenPercentSteps() {
        TransportControl control(PlaybackOptions{QStringLiteral("null")});
        control.faster();
        QCOMPARE(control.speedPercent(), 110);
        for (int i = 0; i < 20; ++i)
            control.faster();
        QCOMPARE(control.speedPercent(), 200);
        control.slower();
        QCOMPARE(control.speedPercent(), 190);
        for (int i = 0; i < 30; ++i)
            control.slower();
        QCOMPARE(control.speedPercent(), 50);
    }
};

QTEST_GUILESS_MAIN(TestTransportControl)
#include "test_transport_control.moc"
