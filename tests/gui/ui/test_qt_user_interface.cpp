/*
 * Checks the Qt user interface against a fake main window that keeps the connect button state, the
 * menu caption and the progress position it is given. Message boxes are answered from timers. A
 * zero-delay timer handles calls that block in the box's own loop. A polling timer handles boxes
 * that open only after the call has returned. Desktop launches go to a launcher script put first
 * on the PATH, and the tests read back what it recorded. Tests that change the PATH or the working
 * folder restore both before their checks, so a failing check cannot leave them changed.
 */
#include "gui/companions/busy_window.h"
#include "gui/companions/progress_window.h"
#include "gui/ui/main_window_view.h"
#include "gui/ui/qt_user_interface.h"
#include "support/desktop_launcher_stand_in.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace pv;

namespace {

// Implements the main window view with only a bare widget as its window. Just the connect button
// state, the menu caption and the progress position are kept, so a test can read what the
// interface pushed to the main window.
class FakeMainWindow : public MainWindowView {
public:
    QWidget widget;
    QString menuCaption;
    bool connectChecked = false;
    // Starts at -1, so a test can tell "never set" from a position of 0.
    int progressPosition = -1;

    // The widget the interface gets as its window; the tests never show it.
    QWidget* window() override { return &widget; }
    void setStatusPanelText(StatusPanel, const QString&) override {}
    void setFtpStatusLine(const QString&) override {}
    void setConnectionLine(const QString&) override {}
    void setConnectButtonChecked(bool checked) override { connectChecked = checked; }
    void setConnectMenuCaption(const QString& caption) override { menuCaption = caption; }
    void setWindowEnabled(bool) override {}
    void setServerListEnabled(bool) override {}
    void setLocalListEnabled(bool) override {}
    void setConnectButtonEnabled(bool) override {}
    void setProgressBarVisible(bool) override {}
    void setProgressBarPosition(int percent) override { progressPosition = percent; }
};

} // namespace

class TestQtUserInterface : public QObject {
    Q_OBJECT

    struct BoxSeen {
        // Everything read off a box before it is answered. It is compared afterwards because the
        // box closes once a button is pressed.
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // Mapped from the default push button back to its standard button; NoButton when the box
        // has no default.
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    // Reads the box once it is open, then presses `press` (or Escape when NoButton).
    static void answerNextBox(BoxSeen& seen, QMessageBox::StandardButton press) {
        // A zero-delay timer fires on the first turn of an event loop, which is the modal loop of
        // the box the next call opens, so the box is active by then. `seen` is captured by
        // reference and must outlive that call.
        QTimer::singleShot(0, [&seen, press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                    box->defaultButton() ? box->standardButton(box->defaultButton())
                                         : QMessageBox::NoButton};
            // Escape on a box with a lone Ok is how closing without choosing is tested; that row
            // expects Ok back.
            if (press == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(press)->click();
        });
    }

    // Reads the first box that opens from now on, whenever that is, and presses OK.
    static std::unique_ptr<QTimer> answerBoxWhenItOpens(BoxSeen& seen) {
        // Handed to the caller, which must keep it alive until the box has come; destroying it
        // stops the polling.
        auto watch = std::make_unique<QTimer>();
        QObject::connect(watch.get(), &QTimer::timeout, [&seen, timer = watch.get()] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // No modal box yet: keep polling every 10 ms until one opens.
            if (!box)
                return;
            // Stopped first, so a later box is not answered by the same watch.
            timer->stop();
            // The default button is left unset; the tests using this watch do not check it.
            seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), {}};
            box->button(QMessageBox::Ok)->click();
        });
        watch->start(10);
        return watch;
    }

private slots:
    // Test mode makes any writable standard location used during the tests a test folder instead
    // of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each row gives the interface's own buttons, icon and default, and the Qt values the box must
    // show for them. For example, MessageIcon::Error must come up as QMessageBox::Critical.
    void messageBoxReturnsTheButtonPressed_data() {
        QTest::addColumn<unsigned>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("expectedButtons");
        QTest::addColumn<int>("expectedIcon");
        QTest::addColumn<int>("expectedDefault");
        // Yes and No are offered with No as default; pressing Yes must still return Yes.
        QTest::newRow("yes of yes/no")
            << unsigned(Yes | No) << int(No) << int(MessageIcon::Question) << int(QMessageBox::Yes)
            << int(Yes) << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Question)
            << int(QMessageBox::No);
        QTest::newRow("cancel of ok/cancel")
            << unsigned(Ok | Cancel) << int(Ok) << int(MessageIcon::Warning)
            << int(QMessageBox::Cancel) << int(Cancel) << int(QMessageBox::Ok | QMessageBox::Cancel)
            << int(QMessageBox::Warning) << int(QMessageBox::Ok);
        QTest::newRow("retry of abort/retry/ignore")
            << unsigned(Abort | Retry | Ignore) << int(Abort) << int(MessageIcon::Error)
            << int(QMessageBox::Retry) << int(Retry)
            << int(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore)
            << int(QMessageBox::Critical) << int(QMessageBox::Abort);
        QTest::newRow("escape on a lone ok")
            << unsigned(Ok) << int(Ok) << int(MessageIcon::Information)
            << int(QMessageBox::NoButton) << int(Ok) << int(QMessageBox::Ok)
            << int(QMessageBox::Information) << int(QMessageBox::Ok);
    }

    void messageBoxReturnsTheButtonPressed() {
        QFETCH(unsigned, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, icon);
        QFETCH(int, press);
        QFETCH(int, answer);
        QFETCH(int, expectedButtons);
        QFETCH(int, expectedIcon);
        QFETCH(int, expectedDefault);
        FakeMainWindow view;
        CancelFlags flags;
        QtUserInterface ui(view, flags);
        BoxSeen seen;
        // Armed before showMessage, because that call blocks in the box's loop until the timer
        // presses a button.
        answerNextBox(seen, QMessageBox::StandardButton(press));
        const MessageButton pressed =
            ui.showMessage("Parlevox", "Delete 3 files?", MessageIcon(icon), buttons,
                           MessageButton(defaultButton));
        // The pressed Qt button must come back as the interface's own button value.
        QCOMPARE(int(pressed), answer);
        QCOMPARE(seen.title, QString("Parlevox"));
        QCOMPARE(seen.text, QString("Delete 3 files?"));
        QCOMPARE(int(seen.icon), expectedIcon);
        QCOMPARE(int(seen.buttons), expectedButtons);
        QCOMPARE(int(seen.defaultButton), expectedDefault);
    }

    void progressAndConnectionReachTheMainWindow() {
        FakeMainWindow view;
        CancelFlags flags;
        QtUserInterface ui(view, flags);

        ui.showProgress();
        QVERIFY(ui.isProgressVisible());
        // One call must move both bars: the progress window's and the main window's.
        ui.setProgressPosition(42);
        QCOMPARE(ui.progressWindow().ProgressBar1->value(), 42);
        QCOMPARE(view.progressPosition, 42);
        ui.hideProgress();
        ui.showProgress();
        // 0 rather than the earlier 42, because showProgress resets the position it shows.
        QCOMPARE(view.progressPosition, 0);
        QCOMPARE(ui.progressWindow().ProgressBar1->value(), 0);

        // The connected state drives both the button check and the menu caption; the '&' marks the
        // menu's shortcut letter.
        ui.setConnectedState(true);
        QVERIFY(view.connectChecked);
        QCOMPARE(view.menuCaption, QString("Disconnect from &FTP"));
        ui.setConnectedState(false);
        QVERIFY(!view.connectChecked);
        QCOMPARE(view.menuCaption, QString("Connect to &FTP"));
    }

    void cancelButtonsInterruptTheTransfer() {
        FakeMainWindow view;
        CancelFlags flags;
        QtUserInterface ui(view, flags);
        // Each cancel button must call the interrupt once and set its own flag in the shared
        // CancelFlags. The busy window sets busyCancel and the progress window sets
        // transferCancel, for 2 calls in all.
        int interrupts = 0;
        ui.setInterrupt([&] { ++interrupts; });
        ui.showBusy();
        ui.busyWindow().CancelBtnClick();
        ui.showProgress();
        ui.progressWindow().CancelBtnClick();
        QCOMPARE(interrupts, 2);
        QVERIFY(flags.busyCancel);
        QVERIFY(flags.transferCancel);
    }

    // Bare host names gain an http scheme, and relative paths are resolved against the working
    // folder. A '#' in a local path stays part of the file name instead of starting a fragment.
    void desktopOpensWebAddressesAndLocalFiles_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("web address")
            << "https://www.corvantek.example/help" << QUrl("https://www.corvantek.example/help");
        QTest::newRow("bare host name")
            << "www.corvantek.example" << QUrl("http://www.corvantek.example");
        QTest::newRow("relative path") << "Documents/U 0724 Report.docx"
                                       << QUrl::fromLocalFile(QDir::current().absoluteFilePath(
                                              "Documents/U 0724 Report.docx"));
        QTest::newRow("absolute path with a hash")
            << "/tmp/a#b/report1.txt" << QUrl::fromLocalFile("/tmp/a#b/report1.txt");
    }

    void desktopOpensWebAddressesAndLocalFiles() {
        QFETCH(QString, target);
        QFETCH(QUrl, expected);
        // Made before the interface, so the launcher script is already first on the PATH when
        // openWithDesktop runs.
        test::DesktopLauncherStandIn launcher;
        QVERIFY(launcher.isReady());
        FakeMainWindow view;
        CancelFlags flags;
        QtUserInterface ui(view, flags);
        QVERIFY(ui.openWithDesktop(target, DesktopHandler::AnyViewer));
        // Polled, because the script writes its record from a process of its own that may end
        // after the call has returned.
        QTRY_COMPARE(launcher.urls(), QList<QUrl>{expected});
    }

    // The launcher starts, finds no program and ends with its exit status: the box comes then,
    // after the call has returned, and names what is missing.
    void launcherThatFindsNoProgramSaysWhatIsMissing_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("handler");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("missing");
        // Exit status 3 gets "has no ... for it" with advice on what to install. Status 4 also
        // allows that the program started may have failed.
        QTest::newRow("voice file without an audio player")
            << "/tmp/Voice/D~07240015_100210045107.wav" << int(DesktopHandler::AudioPlayer) << 3
            << "the desktop has no audio player for it (xdg-open ended with exit status 3). "
               "Install an audio player";
        QTest::newRow("help page without a web browser")
            << "/opt/parlevox/parlevox-help.html" << int(DesktopHandler::WebBrowser) << 3
            << "the desktop has no web browser for it (xdg-open ended with exit status 3). "
               "Install a web browser";
        QTest::newRow("online help whose browser failed")
            << "https://support.corvantek.example/support/index.php"
            << int(DesktopHandler::WebBrowser) << 4
            << "the desktop has no web browser for it, or the one it started failed (xdg-open "
               "ended with exit status 4)";
    }

    void launcherThatFindsNoProgramSaysWhatIsMissing() {
        QFETCH(QString, target);
        QFETCH(int, handler);
        QFETCH(int, exitStatus);
        QFETCH(QString, missing);
        // The launcher script ends with the row's exit status instead of 0.
        test::DesktopLauncherStandIn launcher(exitStatus);
        QVERIFY(launcher.isReady());
        FakeMainWindow view;
        CancelFlags flags;
        QtUserInterface ui(view, flags);
        BoxSeen seen;
        // Polling rather than answerNextBox, since openWithDesktop returns before the box exists
        // and no blocking call follows.
        const std::unique_ptr<QTimer> user = answerBoxWhenItOpens(seen);
        QVERIFY(ui.openWithDesktop(target, DesktopHandler(handler)));
        // Still empty right after the call: the box must come only once the launcher has ended.
        QVERIFY(seen.text.isEmpty());
        QTRY_VERIFY(!seen.text.isEmpty());
        QCOMPARE(seen.title, QString("Parlevox"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        // startsWith lets the message go on after the required part; the full text is printed when
        // the check fails.
        QVERIFY2(seen.text.startsWith(target + " could not be opened: " + missing),
                 qPrintable(seen.text));
        // The launcher ran exactly once, so the box follows a real attempt rather than replacing
        // it.
        QCOMPARE(launcher.urls().size(), 1);
    }

    // Without xdg-open (no program on PATH) nothing opens, and the user is told what to install;
    // a program that cannot be started is named with the reason. The working folder (the data
    // folder) is no place of the PATH, though the PATH says "." and it holds both programs.
    void failedLaunchesSayWhatIsMissing() {
        // emptyFolder gives the PATH one real place that holds no programs.
        QTemporaryDir emptyFolder;
        QTemporaryDir workingFolder;
        const QString ran = workingFolder.filePath("ran");
        // Both scripts only create `ran`, so that file existing would prove one of them was
        // started from the working folder.
        for (const QString name : {"xdg-open", "no-such-editor"}) {
            QFile program(workingFolder.filePath(name));
            QVERIFY(program.open(QIODevice::WriteOnly));
            program.write("#!/bin/sh\ntouch '" + QFile::encodeName(ran) + "'\n");
            // Made executable for the owner, so only the way programs are looked up keeps these
            // scripts from running.
            QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        }
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(workingFolder.path()));
        const QByteArray path = qgetenv("PATH");
        // "." and the empty entry between the colons both name the working folder for a shell.
        // That folder holds both scripts, and the interface must still find neither.
        qputenv("PATH", ".::" + QFile::encodeName(emptyFolder.path()));
        FakeMainWindow view;
        CancelFlags flags;
        QtUserInterface ui(view, flags);
        BoxSeen seen;
        // Armed before each call, since each box blocks the call that opens it; two separate
        // records tell the two boxes apart.
        answerNextBox(seen, QMessageBox::Ok);
        const bool opened = ui.openWithDesktop("/tmp/log.txt", DesktopHandler::AnyViewer);
        BoxSeen started;
        answerNextBox(started, QMessageBox::Ok);
        const bool launched = ui.launchProgram("no-such-editor", {"/tmp/log.txt"});
        // Restored before any check, because a failing check returns at once and would leave the
        // PATH and working folder changed for later tests.
        qputenv("PATH", path);
        QDir::setCurrent(current);

        QVERIFY(!opened);
        QCOMPARE(seen.title, QString("Parlevox"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QVERIFY2(seen.text.contains("/tmp/log.txt") && seen.text.contains("install xdg-utils"),
                 qPrintable(seen.text));
        QVERIFY(!launched);
        QVERIFY2(started.text.contains("no-such-editor"), qPrintable(started.text));
        // Gives any process that was started anyway time to create `ran` before its absence is
        // checked.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(ran));
    }
};

// QTEST_MAIN builds the QApplication that the widgets and modal boxes need.
QTEST_MAIN(TestQtUserInterface)
#include "test_qt_user_interface.moc"
