/*
 * Checks that the copy animation of the pause window loops within the frames it is given and holds
 * still once stopped, and that the window prefixes the current file name with "File:  " and can be
 * captured as a screenshot.
 */
#include "gui/companions/pause_window.h"

#include "gui/companions/copy_files_animation.h"
#include "support/gui/screenshot.h"

#include <QLabel>
#include <QStandardPaths>
#include <QTest>

using namespace pv;

class TestPauseWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Frames 30 to 34 are five frames, so seeing five distinct frames proves the animation cycles
    // through them all without leaving that range.
    void animationLoopsOverItsFrames() {
        CopyFilesAnimation animation;
        animation.play(30, 34);
        QSet<int> seen;
        QTRY_VERIFY_WITH_TIMEOUT((seen.insert(animation.frame()), seen.size() == 5), 3000);
        for (int frame : seen)
            QVERIFY(frame >= 30 && frame <= 34);
        animation.stop();
        const int stoppedAt = animation.frame();
        QTest::qWait(200);
        QCOMPARE(animation.frame(), stoppedAt);
    }

    void screenshot() {
        QWidget owner;
        TfrmPause pause(&owner);
        pause.anmPause->play();
        pause.setCurrentFile("U 07240015_100210077707 Discharge.docx");
        pause.show();
        QCOMPARE(pause.lblCurFile->text(),
                 QString("File:  U 07240015_100210077707 Discharge.docx"));
        // Lets the animation run for a moment before the screenshot is taken.
        QTest::qWait(300);
        QVERIFY(test::saveScreenshot(pause, "pause_window.png"));
    }
};

QTEST_MAIN(TestPauseWindow)
#include "test_pause_window.moc"
