// The player's window on a real libmpv session (ao=null): it shows the job, its dictator from
// the header and its length; the window's keys play, pause with rewind, step and change speed;
// a file it cannot play is said in the window (until the next file plays) and in a message box;
// it comes back where it was, as large, on top if asked, at the same speed; every control has a
// name for assistive technology and a mnemonic.
#include "core/jobs/header_file.h"
#include "core/playback/transport_control.h"
#include "core/playback/wav_file.h"
#include "gui/player/player_window.h"
#include "support/gui/screenshot.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace pv;

namespace {

// The header file written in initTestCase carries the same digits after its own prefix, and
// showsTheJobAndPlaysByKeys expects the window to show the dictator from that header once this
// file opens.
const QString Job = QStringLiteral("D~07240015_100210045107.wav");
// 75 seconds is what the length label must read as "1:15" (1 min 15 s), and it leaves room for the
// seeks to 61–65 s below.
constexpr double ToneSeconds = 75;

// Mono 16-bit samples at 8000 per second, so 75 s gives 600000 samples of a 440 Hz sine with a
// peak of 8000, well inside the int16 range.
std::vector<int16_t> tone(double seconds) {
    std::vector<int16_t> samples(size_t(seconds * 8000));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(8000 * std::sin(2 * M_PI * 440 * i / 8000.0));
    return samples;
}

} // namespace

// m_settings is one ini file shared by every test in the run, so values a window saves on closing
// are what the next window starts with.
class TestPlayerWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    QString m_voice;
    QString m_settings;

    // control is declared before window, so it is built first and destroyed last; the window's
    // constructor takes a reference to it, which must outlive the window.
    struct Player {
        // The "null" audio output lets libmpv play without a sound device.
        TransportControl control{PlaybackOptions{QStringLiteral("null")}};
        PlayerWindow window;
        explicit Player(const QString& settings) : window(control, settings) {}
    };

    // Key clicks go to the active window, so a window that never becomes active yields nullptr and
    // the caller's QVERIFY(player) stops the test.
    std::unique_ptr<Player> openPlayer() {
        auto player = std::make_unique<Player>(m_settings);
        player->window.show();
        player->window.activateWindow();
        if (!QTest::qWaitForWindowActive(&player->window))
            return nullptr;
        return player;
    }

    // libmpv reports positions with some lag, so 0.4 s of slack is allowed: 63.3 counts as 63,
    // 63.5 does not.
    static bool near(double position, double expected) { return qAbs(position - expected) < 0.4; }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir(m_data.path()).mkpath(QStringLiteral("Voice")));
        QVERIFY(QDir(m_data.path()).mkpath(QStringLiteral("Headers")));
        m_voice = m_data.filePath(QStringLiteral("Voice/") + Job);
        QVERIFY(writePcm16Wav(m_voice, tone(ToneSeconds), 8000));
        // HeaderFieldCount empty fields; field 6 is the one the window must show as the dictator.
        QStringList header(HeaderFieldCount);
        header[6] = QStringLiteral("Dr. Ada Weiss");
        QVERIFY(writeHeaderFile(
            m_data.filePath(QStringLiteral("Headers/_ 07240015_100210045107 Report.hdr")), header));
        m_settings = m_data.filePath(QStringLiteral("parlevox-player.ini"));
    }

    void showsTheJobAndPlaysByKeys() {
        const auto player = openPlayer();
        QVERIFY(player);
        PlayerWindow& window = player->window;
        TransportControl& control = player->control;
        window.openVoiceFile(m_voice);
        QCOMPARE(window.lblJob->text(), Job);
        QCOMPARE(window.lblDictator->text(), QStringLiteral("Dr. Ada Weiss"));
        QTRY_COMPARE(window.lblLength->text(), QStringLiteral("1:15"));
        // Opening the file starts playback by itself; nothing is pressed before this check.
        QTRY_VERIFY(control.isPlaying());
        // The button follows libmpv's own word, which comes a moment later.
        QTRY_COMPARE(window.btnPlay->text(), QStringLiteral("&Pause"));

        QTest::keyClick(&window, Qt::Key_Space);
        // The control stops at once, while the button text only follows once libmpv confirms.
        QVERIFY(!control.isPlaying());
        QTRY_COMPARE(window.btnPlay->text(), QStringLiteral("&Play"));
        control.seekTo(63);
        QTRY_VERIFY(near(control.position(), 63));
        QTRY_COMPARE(window.lblTime->text(), QStringLiteral("1:03 / 1:15"));
        // The slider counts tenths of a second: 63 s gives 630.
        QTRY_COMPARE(window.sldPosition->value(), 630);

        // Left steps back 2 s (63 to 61); each Right steps forward 2 s (61 to 63 to 65).
        QTest::keyClick(&window, Qt::Key_Left);
        QTRY_VERIFY(near(control.position(), 61));
        QTest::keyClick(&window, Qt::Key_Right);
        QTest::keyClick(&window, Qt::Key_Right);
        QTRY_VERIFY(near(control.position(), 65));

        QTest::keyClick(&window, Qt::Key_Space);
        QVERIFY(control.isPlaying());
        QTest::keyClick(&window, Qt::Key_Space);
        QVERIFY(!control.isPlaying());
        // Playing and pausing straight away brings 65 back to about 64, which is the rewind on
        // pause.
        QTRY_VERIFY2(near(control.position(), 64), qPrintable(QString::number(control.position())));

        QTest::keyClick(&window, Qt::Key_Plus);
        QTest::keyClick(&window, Qt::Key_Plus);
        // Two + presses reach 120 and one − gives 110, so each step is 10 points; the spin box
        // shows the value with a " %" suffix.
        QCOMPARE(window.spnSpeed->value(), 120);
        QTest::keyClick(&window, Qt::Key_Minus);
        QCOMPARE(control.speedPercent(), 110);
        QCOMPARE(window.spnSpeed->text(), QStringLiteral("110 %"));
        test::saveScreenshot(window, QStringLiteral("player_window.png"));
    }

    void saysWhyAFileCannotBePlayed() {
        const auto player = openPlayer();
        QVERIFY(player);
        // A zero-byte file, so the message must give its native path and say it is empty.
        const QString empty = m_data.filePath(QStringLiteral("Voice/D~07240016_100210045107.wav"));
        QFile file(empty);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        player->window.openVoiceFile(empty);
        const QString expected =
            QStringLiteral("The voice file %1 cannot be played: it is empty (0 bytes).")
                .arg(QDir::toNativeSeparators(empty));
        QTRY_VERIFY(player->window.lblMessage->isVisible());
        QCOMPARE(player->window.lblMessage->text(), expected);
        // The window grew to hold the message: nothing above it is squeezed, nothing cut.
        PlayerWindow& window = player->window;
        // The message must fit inside the window, be tall enough for its wrapped text, and leave
        // the labels above it at full height and still in order.
        QTRY_VERIFY(window.lblMessage->geometry().bottom() < window.height());
        QVERIFY(window.lblMessage->height() >=
                window.lblMessage->heightForWidth(window.lblMessage->width()));
        QVERIFY(window.lblDictator->geometry().top() > window.lblJob->geometry().bottom());
        QVERIFY(window.lblJob->height() >= window.lblJob->sizeHint().height());
        // The same text also goes to a message box owned by the window, titled PlayerTitle;
        // closing it keeps it from covering later checks.
        auto* box = player->window.findChild<QMessageBox*>();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->text(), expected);
        QCOMPARE(box->windowTitle(), PlayerTitle);
        box->close();
        // The next file that plays takes the message away.
        player->window.openVoiceFile(m_voice);
        QTRY_VERIFY(player->control.isPlaying());
        // A file that plays hides the message again.
        QVERIFY(!player->window.lblMessage->isVisible());
    }

    void remembersPlaceSizeOnTopAndSpeed() {
        const QRect place(130, 140, 520, 260);
        {
            const auto player = openPlayer();
            QVERIFY(player);
            player->window.setGeometry(place);
            player->window.chkOnTop->setChecked(true);
            QVERIFY(player->window.windowFlags() & Qt::WindowStaysOnTopHint);
            QVERIFY(player->window.isVisible());
            player->window.spnSpeed->setValue(80);
            // Closing inside this block lets the window save its geometry, on-top state and speed
            // before the Player is destroyed at the brace, and the next window reads them back.
            player->window.close();
        }
        const auto player = openPlayer();
        QVERIFY(player);
        QCOMPARE(player->window.geometry(), place);
        QVERIFY(player->window.chkOnTop->isChecked());
        QVERIFY(player->window.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(player->control.speedPercent(), 80);
        QCOMPARE(player->window.spnSpeed->value(), 80);
        // Unchecking and closing again saves the off state, so a third window starts unchecked.
        player->window.chkOnTop->setChecked(false);
        player->window.close();
        QVERIFY(!openPlayer()->window.chkOnTop->isChecked());
    }

    // Each button carries a mnemonic in its text; the speed box and the volume slider have no text
    // of their own, so a buddy label with a mnemonic stands for each.
    void controlsHaveNamesAndMnemonics() {
        const auto player = openPlayer();
        QVERIFY(player);
        PlayerWindow& window = player->window;
        for (QAbstractButton* button :
             QList<QAbstractButton*>{window.btnRewind, window.btnPlay, window.btnStop,
                                     window.btnForward, window.chkOnTop}) {
            QVERIFY2(button->text().contains(u'&'), qPrintable(button->text()));
            QVERIFY(!button->accessibleName().isEmpty());
        }
        for (QWidget* control :
             QList<QWidget*>{window.sldPosition, window.spnSpeed, window.sldVolume})
            QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
        for (QWidget* buddied : QList<QWidget*>{window.spnSpeed, window.sldVolume}) {
            const auto labels = window.findChildren<QLabel*>();
            QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel* label) {
                return label->buddy() == buddied && label->text().contains(u'&');
            }));
        }
    }
};

// QTEST_MAIN, not the GUI-less variant, because the test needs real widgets and window activation.
QTEST_MAIN(TestPlayerWindow)
#include "test_player_window.moc"
