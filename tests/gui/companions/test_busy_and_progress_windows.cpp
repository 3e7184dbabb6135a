/*
 * Checks the busy and progress windows' cancel button, their refusal to close, and how they reset
 * when shown, using one pair of windows that init builds fresh for every test function. init
 * rebuilds both windows over cleared CancelFlags and a zeroed interrupt count, and points each
 * window's interrupt callback at that counter, so no clicks, memo lines or flags carry over from
 * one test to the next. The data-driven tests pick a window through the Window enum, which
 * window() and cancelButton() turn into the shared CancellableWindow base or its button. The
 * screenshots test fills both windows with typical text and saves an image of each.
 */
#include "gui/companions/busy_window.h"
#include "gui/companions/progress_window.h"
#include "support/gui/screenshot.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace pv;

namespace {

// Chooses which of the two windows a data row exercises.
enum class Window { Busy, Progress };

} // namespace

class TestBusyAndProgressWindows : public QObject {
    Q_OBJECT

    CancelFlags flags;
    // Owner of both windows, shown once at a fixed place so they open over a window on screen.
    QWidget mainWindow;
    // Both are rebuilt in init, never reused across test functions.
    std::unique_ptr<TfrmBusy> busy;
    std::unique_ptr<TfrmProgress> progress;
    // Raised by the interrupt callback init installs; each cancel click is expected to add exactly
    // one.
    int interrupts = 0;

    // Hands back the common base so show, hide and isVisible read the same for either window.
    CancellableWindow& window(Window which) {
        if (which == Window::Busy)
            return *busy;
        return *progress;
    }

    QPushButton* cancelButton(Window which) {
        return which == Window::Busy ? busy->CancelBtn : progress->CancelBtn;
    }

    // Real mouse clicks, so each one goes through the button's click handling as a user's would.
    void clickCancel(Window which, int times) {
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(cancelButton(which), Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        mainWindow.setGeometry(100, 120, 600, 400);
        mainWindow.show();
    }

    void init() {
        // Cleared before the windows are built, so neither starts with a cancel already requested.
        flags = {};
        interrupts = 0;
        busy = std::make_unique<TfrmBusy>(flags, &mainWindow);
        progress = std::make_unique<TfrmProgress>(flags, &mainWindow);
        // The casts give the braced list one element type, so both windows get the same callback.
        for (CancellableWindow* w : {static_cast<CancellableWindow*>(busy.get()),
                                     static_cast<CancellableWindow*>(progress.get())})
            w->setInterrupt([this] { ++interrupts; });
    }

    // One and three clicks leave the window up and the fourth hides it; every row runs for both
    // windows.
    void fourthCancelHidesTheWindow_data() {
        QTest::addColumn<Window>("which");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("visible");
        for (Window which : {Window::Busy, Window::Progress}) {
            const QString name = which == Window::Busy ? "busy" : "progress";
            QTest::addRow("%s, one", qPrintable(name)) << which << 1 << true;
            QTest::addRow("%s, three", qPrintable(name)) << which << 3 << true;
            QTest::addRow("%s, four", qPrintable(name)) << which << 4 << false;
        }
    }

    // Every click reaches the callback, even the fourth that hides the window, and each window
    // sets only its own cancel flag.
    void fourthCancelHidesTheWindow() {
        QFETCH(Window, which);
        QFETCH(int, clicks);
        QFETCH(bool, visible);
        window(which).show();
        clickCancel(which, clicks);
        QCOMPARE(interrupts, clicks);
        QCOMPARE(window(which).isVisible(), visible);
        if (which == Window::Busy) {
            QVERIFY(flags.busyCancel && !flags.transferCancel);
            // The memo is only checked while the window is up, since hiding the busy window
            // empties its memo.
            if (visible)
                QCOMPARE(busy->lines().last(), QString("Terminating connection.  Please wait ..."));
        } else {
            QVERIFY(flags.transferCancel && !flags.busyCancel);
            QCOMPARE(progress->lblFileNum->text(), QString("Canceling.  Please wait ..."));
        }
    }

    // Where the windows open: test_companion_window_places.
    void showingRestartsTheClickCount_data() {
        QTest::addColumn<Window>("which");
        QTest::newRow("busy") << Window::Busy;
        QTest::newRow("progress") << Window::Progress;
    }

    // Three clicks, a hide, a show and one more click: if the count survived the hide, that click
    // would be the fourth and hide the window.
    void showingRestartsTheClickCount() {
        QFETCH(Window, which);
        window(which).show();
        clickCancel(which, 3);
        window(which).hide();
        window(which).show();
        clickCancel(which, 1);
        QVERIFY(window(which).isVisible());
    }

    void busyKeepsOnlyTheNewestTenLines() {
        busy->show();
        for (int i = 1; i <= 25; ++i)
            busy->addLine(QString("line %1").arg(i));
        QStringList expected;
        for (int i = 16; i <= 25; ++i)
            expected << QString("line %1").arg(i);
        QCOMPARE(busy->lines(), expected);

        busy->replaceLastLine("replaced");
        expected.last() = "replaced";
        QCOMPARE(busy->lines(), expected);
    }

    // With no lines yet, replacing the last line appends it.
    void busyReplacingOnAnEmptyMemoAddsTheLine() {
        busy->replaceLastLine("only");
        QCOMPARE(busy->lines(), QStringList{"only"});
    }

    // close() returns false and the window stays while a line is shown; hiding empties the memo,
    // after which close succeeds.
    void busyCloseIsRefusedWhileTheMemoHoldsText() {
        busy->show();
        busy->addLine("Listing folder type1");
        QVERIFY(!busy->close());
        QVERIFY(busy->isVisible());

        busy->hide();
        QVERIFY(busy->lines().isEmpty());
        busy->show();
        QVERIFY(busy->close());
        QVERIFY(!busy->isVisible());
    }

    // Escape counts as one cancel click: the flag is set, the callback runs once and the window
    // stays up.
    void busyEscapeIsCancel() {
        busy->show();
        QTest::keyClick(busy.get(), Qt::Key_Escape);
        QVERIFY(flags.busyCancel);
        QCOMPARE(interrupts, 1);
        QVERIFY(busy->isVisible());
    }

    // A hide and a new show clear busyCancel and all three panels, so a fresh showing never
    // carries the last cancel.
    void busyShowingClearsTheFlagAndPanels() {
        busy->show();
        busy->setPanel(BusyPanel::Folder, "Folder:  type1");
        busy->setPanel(BusyPanel::Seconds, "Seconds:  4");
        clickCancel(Window::Busy, 1);
        busy->hide();

        busy->show();
        QVERIFY(!flags.busyCancel);
        for (auto panel : {BusyPanel::Folder, BusyPanel::Files, BusyPanel::Seconds})
            QVERIFY(busy->panelText(panel).isEmpty());
    }

    // Only a bar at 0 lets the window close; 1 and 100 are both refused.
    void progressCloseIsRefusedWhileTheBarShowsProgress_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("closes");
        QTest::newRow("empty bar") << 0 << true;
        QTest::newRow("one percent") << 1 << false;
        QTest::newRow("full bar") << 100 << false;
    }

    void progressCloseIsRefusedWhileTheBarShowsProgress() {
        QFETCH(int, position);
        QFETCH(bool, closes);
        progress->ShowProgress();
        progress->ProgressBar1->setValue(position);
        QCOMPARE(progress->close(), closes);
        QCOMPARE(progress->isVisible(), !closes);
        // Escape is refused in the same cases as close().
        QTest::keyClick(progress.get(), Qt::Key_Escape);
        QCOMPARE(progress->isVisible(), !closes);
    }

    // Hiding empties the bar, and ShowProgress starts it at 0 again even after it was set to 70
    // while hidden; it also clears the bytes label.
    void progressHidingEmptiesTheBarAndShowingStartsFromZero() {
        progress->ShowProgress();
        progress->ProgressBar1->setValue(40);
        progress->lblProgress->setText("Bytes Transferred: 4,096");
        progress->hide();
        QCOMPARE(progress->ProgressBar1->value(), 0);

        progress->ProgressBar1->setValue(70);
        progress->ShowProgress();
        QCOMPARE(progress->ProgressBar1->value(), 0);
        QVERIFY(progress->lblProgress->text().isEmpty());
    }

    // Twelve lines go in, so the image shows the memo after its ten-line trim.
    void screenshots() {
        busy->show();
        for (int i = 1; i <= 12; ++i)
            busy->addLine(QString("Listing folder type%1 ...").arg(i));
        busy->setPanel(BusyPanel::Folder, "Folder:  type12");
        busy->setPanel(BusyPanel::Files, "Files:  318");
        busy->setPanel(BusyPanel::Seconds, "Seconds:  7");
        QVERIFY(test::saveScreenshot(*busy, "busy_window.png"));

        progress->ShowProgress();
        progress->lblFileName->setText("FileName: N 07240015_100210045107.wav");
        progress->ProgressBar1->setValue(45);
        progress->lblProgress->setText("Bytes Transferred: 1,245,184");
        progress->lblFileNum->setText("No. of Files Transferred: 3 of 7");
        QVERIFY(test::saveScreenshot(*progress, "progress_window.png"));
    }
};

QTEST_MAIN(TestBusyAndProgressWindows)
#include "test_busy_and_progress_windows.moc"
