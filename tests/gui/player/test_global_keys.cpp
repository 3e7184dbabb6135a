// Global keys on a real X server (Xvfb) with a window manager (openbox): while another program's
// window has the focus, keys sent by xdotool reach the player as presses and releases, also with
// Caps Lock or Num Lock on and with keys of the user's choice; a key another program holds is
// named once, and the others still work. The settings' key text reads back with its defaults.
#include "gui/player/global_keys.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <optional>
#include <sys/prctl.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace pv;

namespace {

// %1 is the missing program and %2 the package that has it; used by startDisplay and startDesktop.
const QString Missing = QStringLiteral("%1 is missing: install the Debian package %2");

// Gives the names used in the "+Name" press and "-Name" release strings the tests compare; a value
// outside the four gives an empty string.
QString actionName(KeyAction action) {
    switch (action) {
    case KeyAction::PlayPause:
        return QStringLiteral("PlayPause");
    case KeyAction::Stop:
        return QStringLiteral("Stop");
    case KeyAction::Rewind:
        return QStringLiteral("Rewind");
    case KeyAction::Forward:
        return QStringLiteral("Forward");
    }
    return {};
}

// PR_SET_PDEATHSIG, set in the child before it runs the program, makes the kernel send SIGTERM to
// the child when its parent dies, so Xvfb, openbox and xmessage do not outlive a test that
// crashed.
void endWithTheTest(QProcess& process) {
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// A display of the test's own, started before the application connects to it.
QString startDisplay(QProcess& display) {
    // Returns error text instead of failing, because main calls this before QTest is running.
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        return Missing.arg("Xvfb", "xvfb");
    endWithTheTest(display);
    // -displayfd 1 has Xvfb pick a free display number and write it on its standard output;
    // waitForReadyRead waits for that line.
    display.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    if (!display.waitForStarted(10000) || !display.waitForReadyRead(20000))
        return QStringLiteral("Xvfb did not start: %1").arg(display.errorString());
    // Both are set before QApplication is built, so Qt connects to this server through its X11
    // platform plugin, whatever the environment asked for before.
    qputenv("DISPLAY", ":" + display.readLine().trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return {};
}

// Runs xdotool; what it printed, or nothing when it failed.
std::optional<QString> xdotool(const QStringList& arguments) {
    // Gives std::nullopt after ten seconds without an exit or on a nonzero exit code, otherwise
    // the trimmed standard output; QVERIFY on the result fails only in the first case.
    QProcess tool;
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// Another X client that holds keys as a global shortcut, as a desktop's hot-key daemon does.
class OtherProgramsGrab {
public:
    // Opens its own connection to the display in DISPLAY and grabs the keysym's first keycode on
    // the root window.
    explicit OtherProgramsGrab(xcb_keysym_t keysym) : m_connection(xcb_connect(nullptr, nullptr)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        // Modifier mask 0: only the plain key is grabbed, not its combinations with Shift, Ctrl
        // and so on.
        xcb_grab_key(m_connection, 1, root, 0, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        free(codes);
        xcb_key_symbols_free(symbols);
        // The input focus request waits for a reply, and the server handles requests in order, so
        // the grab is in place before the constructor returns and before GlobalKeys tries the same
        // key.
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    // Closing the connection lets the server drop the grab.
    ~OtherProgramsGrab() { xcb_disconnect(m_connection); }

private:
    xcb_connection_t* m_connection;
};

} // namespace

// The desktop started in initTestCase is shared by every test; cleanupTestCase stops it.
class TestGlobalKeys : public QObject {
    Q_OBJECT

    QProcess m_windowManager;
    QProcess m_wordProcessor;
    // The xdotool window id of the focused xmessage window; each key test checks that the focus is
    // still there afterwards.
    QString m_focusWindow;

    void startDesktop() {
        for (const auto& [program, package] :
             {std::pair{"openbox", "openbox"}, {"xdotool", "xdotool"}, {"xmessage", "x11-utils"}})
            QVERIFY2(!QStandardPaths::findExecutable(program).isEmpty(),
                     qPrintable(Missing.arg(program, package)));
        endWithTheTest(m_windowManager);
        // --sm-disable keeps openbox from connecting to a session manager.
        m_windowManager.start("openbox", {"--sm-disable"});
        QVERIFY(m_windowManager.waitForStarted(10000));
        // Another program's window, focused, standing in for the word processor.
        endWithTheTest(m_wordProcessor);
        // -name sets the resource name that xdotool's --classname search looks for.
        m_wordProcessor.start("xmessage", {"-name", "word-processor", "Dictation in progress"});
        QVERIFY(m_wordProcessor.waitForStarted(10000));
        // The assignment inside the condition stores each attempt's output, so the loop ends with
        // the id once the window is mapped.
        QTRY_VERIFY_WITH_TIMEOUT(
            !(m_focusWindow = xdotool({"search", "--classname", "word-processor"}).value_or(""))
                 .isEmpty(),
            20000);
        // The search prints one id per line and may find more than one; only the first is kept.
        m_focusWindow = m_focusWindow.section('\n', 0, 0);
        // Activation is retried until getactivewindow reports the same id; a failed xdotool gives
        // std::nullopt, which never equals the id.
        QTRY_VERIFY_WITH_TIMEOUT(xdotool({"windowactivate", m_focusWindow}) &&
                                     xdotool({"getactivewindow"}) == m_focusWindow,
                                 20000);
    }

private slots:
    void initTestCase() { startDesktop(); }

    void cleanupTestCase() {
        // Each program is asked to end and waited for, in turn.
        for (QProcess* program : {&m_wordProcessor, &m_windowManager}) {
            program->terminate();
            program->waitForFinished(10000);
        }
    }

    // Columns: the settings text, where empty means the defaults; xdotool's arguments; and the
    // events expected in order, "+" for a press and "-" for a release.
    void keysReachThePlayerWhileAnotherWindowHasTheFocus_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("F9 plays and pauses")
            << QString() << QStringList{"key", "F9"} << QStringList{"+PlayPause", "-PlayPause"};
        QTest::newRow("F4 stops") << QString() << QStringList{"key", "F4"}
                                  << QStringList{"+Stop", "-Stop"};
        QTest::newRow("F7 held rewinds until let go")
            << QString() << QStringList{"keydown", "F7", "sleep", "0.3", "keyup", "F7"}
            << QStringList{"+Rewind", "-Rewind"};
        QTest::newRow("F8 held winds forward until let go")
            << QString() << QStringList{"keydown", "F8", "keyup", "F8"}
            << QStringList{"+Forward", "-Forward"};
        // The key stays down for 1.5 seconds, long enough for auto-repeat to start, yet only one
        // press and one release may come through.
        QTest::newRow("F7 held past the keyboard's auto-repeat is one press")
            << QString() << QStringList{"keydown", "F7", "sleep", "1.5", "keyup", "F7"}
            << QStringList{"+Rewind", "-Rewind"};
        // Lock keys add modifier bits to key events; each row turns its lock back off, so the next
        // row starts without it.
        QTest::newRow("with Caps Lock on")
            << QString() << QStringList{"key", "Caps_Lock", "key", "F9", "key", "Caps_Lock"}
            << QStringList{"+PlayPause", "-PlayPause"};
        QTest::newRow("with Num Lock on")
            << QString() << QStringList{"key", "Num_Lock", "key", "F4", "key", "Num_Lock"}
            << QStringList{"+Stop", "-Stop"};
        // The chosen key takes F9's place, so the F9 typed first must give nothing and only
        // Ctrl+Alt+P counts.
        QTest::newRow("a key of the user's choice, and F9 free again")
            << "PlayPause=Ctrl+Alt+P" << QStringList{"key", "F9", "key", "ctrl+alt+p"}
            << QStringList{"+PlayPause", "-PlayPause"};
        QTest::newRow("modifiers let go before the key")
            << "Forward=Ctrl+Alt+P"
            << QStringList{"keydown", "ctrl+alt+p", "keyup", "ctrl", "keyup", "alt", "keyup", "p"}
            << QStringList{"+Forward", "-Forward"};
        // A key not bound to an action gives no events.
        QTest::newRow("a key that is no global key")
            << QString() << QStringList{"key", "F10"} << QStringList();
    }

    void keysReachThePlayerWhileAnotherWindowHasTheFocus() {
        QFETCH(QString, settings);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, events);
        GlobalKeys keys;
        QStringList seen;
        connect(&keys, &GlobalKeys::pressed,
                [&](KeyAction action) { seen.append('+' + actionName(action)); });
        connect(&keys, &GlobalKeys::released,
                [&](KeyAction action) { seen.append('-' + actionName(action)); });
        QStringList notices;
        connect(&keys, &GlobalKeys::notice, [&](const QString& text) { notices.append(text); });
        keys.start(globalKeysFromText(settings));
        // Escape is appended to every row's keys so that its arrival can mark the end of the
        // typing.
        QVERIFY(xdotool(typed + QStringList{"key", "Escape"}));
        // Escape is no global key: once it has reached the focused window, so has all before it.
        QTest::qWait(300);
        QTRY_COMPARE(seen, events);
        QCOMPARE(notices, QStringList());
        // Global keys must not take the focus from the other window.
        QCOMPARE(xdotool({"getactivewindow"}), m_focusWindow);
    }

    void keyTakenByAnotherProgramIsNamedOnce() {
        // The other program's grab lasts until the end of this test.
        OtherProgramsGrab hotKeys(0xffc6); // XK_F9
        GlobalKeys keys;
        QStringList notices;
        connect(&keys, &GlobalKeys::notice, [&](const QString& text) { notices.append(text); });
        QStringList seen;
        connect(&keys, &GlobalKeys::pressed,
                [&](KeyAction action) { seen.append('+' + actionName(action)); });
        // A second start must not repeat the notice: the comparison below expects exactly one.
        keys.start(defaultGlobalKeys());
        keys.start(defaultGlobalKeys());
        QCOMPARE(notices,
                 QStringList{"F9 works only while the player's window has the focus: another "
                             "program already uses it while other windows have the focus."});
        // The keys that are not taken still work.
        QVERIFY(xdotool({"key", "F4"}));
        QTRY_COMPARE(seen, QStringList{"+Stop"});
    }

    void settingsTextReadsBack_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("problems");
        // The text always lists the four actions in this order, whatever order and case the input
        // used.
        const QString defaults = "PlayPause=F9,Stop=F4,Rewind=F7,Forward=F8";
        QTest::newRow("empty: the defaults") << QString() << defaults << QStringList();
        QTest::newRow("one changed, the others kept")
            << "Stop = Ctrl+F4"
            << "PlayPause=F9,Stop=Ctrl+F4,Rewind=F7,Forward=F8" << QStringList();
        QTest::newRow("actions in any case and order")
            << "forward=F12,rewind=F11"
            << "PlayPause=F9,Stop=F4,Rewind=F11,Forward=F12" << QStringList();
        // Each bad entry is reported with its own text and leaves its action at the default.
        QTest::newRow("unknown action, unknown key, no '='")
            << "Record=F2,Stop=Foo,F5" << defaults
            << QStringList{"\"Record=F2\" is not an action (PlayPause, Stop, Rewind, Forward) "
                           "= a key name",
                           "\"Stop=Foo\" is not an action (PlayPause, Stop, Rewind, Forward) "
                           "= a key name",
                           "\"F5\" is not an action (PlayPause, Stop, Rewind, Forward) = a key "
                           "name"};
    }

    void settingsTextReadsBack() {
        QFETCH(QString, text);
        QFETCH(QString, keys);
        QFETCH(QStringList, problems);
        QStringList found;
        // Parses the text, collecting problems in found, and writes the keys back out as text.
        QCOMPARE(globalKeysText(globalKeysFromText(text, &found)), keys);
        QCOMPARE(found, problems);
    }
};

int main(int argc, char** argv) {
    // The display lives in main, outside the test, so Xvfb is running before the application
    // connects and after it disconnects.
    QProcess display;
    if (const QString error = startDisplay(display); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The braces end QApplication before display.terminate() below.
    int failures = 0;
    {
        // Gone before its display, so it closes its connection while the server is there.
        QApplication app(argc, argv);
        TestGlobalKeys test;
        failures = QTest::qExec(&test, argc, argv);
    }
    // Stopped only after the application is gone; the process exit code is the number of failed
    // tests.
    display.terminate();
    display.waitForFinished(10000);
    return failures;
}

#include "test_global_keys.moc"
