// Show in Folder through the desktop's file manager on a private session bus: a stand-in
// org.freedesktop.FileManager1 receives the file's address; without one the folder is opened.
#include "gui/ui/main_window_view.h"
#include "gui/ui/qt_user_interface.h"
#include "support/desktop_launcher_stand_in.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>

using namespace pv;

namespace {

// Every setter does nothing; the interface only needs a window from it here.
class BareMainWindow : public MainWindowView {
public:
    QWidget widget;
    QWidget* window() override { return &widget; }
    void setStatusPanelText(StatusPanel, const QString&) override {}
    void setFtpStatusLine(const QString&) override {}
    void setConnectionLine(const QString&) override {}
    void setConnectButtonChecked(bool) override {}
    void setConnectMenuCaption(const QString&) override {}
    void setWindowEnabled(bool) override {}
    void setServerListEnabled(bool) override {}
    void setLocalListEnabled(bool) override {}
    void setConnectButtonEnabled(bool) override {}
    void setProgressBarVisible(bool) override {}
    void setProgressBarPosition(int) override {}
};

// The file manager's interface as the desktop offers it; records what it was asked to show.
class FileManagerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Filled by ShowItems on the thread that owns this object. The test reads them right after
    // showInFolder returns, without polling.
    QStringList shown;
    QString startupId;
public slots:
    // Exported as a D-Bus method of the interface named in Q_CLASSINFO; it takes the item
    // addresses and a startup id.
    void ShowItems(const QStringList& uris, const QString& id) {
        shown = uris;
        startupId = id;
    }
};

} // namespace

class TestShowInFolder : public QObject {
    Q_OBJECT

    QProcess m_bus;
    QString m_address;
    QThread m_standInThread;
    FileManagerStandIn* m_standIn = nullptr;
    // Holds the bus configuration. File paths under it are given to showInFolder without the files
    // ever being made.
    QTemporaryDir m_dir;
    // Keeps the launcher script first on the PATH for every test; it records the folder opened
    // when no file manager answers.
    test::DesktopLauncherStandIn m_opened;

    // The stand-in answers on a connection and a thread of its own, as a separate program would.
    void startStandIn() {
        m_standIn = new FileManagerStandIn;
        // Moved before registering, so D-Bus calls to it are delivered on that thread's event
        // loop. It can then answer while the test's thread waits in showInFolder.
        m_standIn->moveToThread(&m_standInThread);
        m_standInThread.start();
        // A named connection of its own, apart from the session-bus connection the program makes
        // from DBUS_SESSION_BUS_ADDRESS; stopStandIn finds it again by the same name.
        QDBusConnection standIn = QDBusConnection::connectToBus(m_address, "stand-in");
        QVERIFY(standIn.isConnected());
        QVERIFY(standIn.registerObject("/org/freedesktop/FileManager1", m_standIn,
                                       QDBusConnection::ExportAllSlots));
        // The name is claimed only after the object is in place, so no call can reach an empty
        // path.
        QVERIFY(standIn.registerService("org.freedesktop.FileManager1"));
    }

    void stopStandIn() {
        QDBusConnection standIn = QDBusConnection::connectToBus(m_address, "stand-in");
        // Releasing the name makes the next test see a bus with no file manager on it.
        standIn.unregisterService("org.freedesktop.FileManager1");
        standIn.unregisterObject("/org/freedesktop/FileManager1");
        m_standInThread.quit();
        m_standInThread.wait();
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_opened.isReady());
        QVERIFY2(!QStandardPaths::findExecutable("dbus-daemon").isEmpty(),
                 "dbus-daemon is missing: install the Debian package dbus");
        // A bus of the test's own that starts no service: no file manager of this machine answers.
        const QString config = m_dir.filePath("bus.conf");
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Holds only a session type, a listen address under /tmp, EXTERNAL authentication and an
        // allow-all policy. With no service folders, the daemon can start nothing on its own.
        file.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
            "<auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        // A test that dies must not leave its bus behind.
        m_bus.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // --nofork keeps the daemon the child that terminate() reaches. --print-address=1 writes
        // its address to standard output, which is read below.
        m_bus.start("dbus-daemon",
                    {"--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"});
        QVERIFY(m_bus.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
        // The first line is the address; trimmed drops its newline.
        m_address = QString::fromLocal8Bit(m_bus.readLine().trimmed());
        // The program's own session-bus connection is made on first use, from this address.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toLocal8Bit());
    }

    void cleanupTestCase() {
        delete m_standIn;
        m_bus.terminate();
        m_bus.waitForFinished(10000);
    }

    void cleanup() {
        // Emptied after each test, so urls() holds only what that test launched.
        m_opened.clear();
        // Only fileManagerShowsTheFile starts it. Stopping it here keeps
        // withoutFileManagerTheFolderOpens free of a file manager whatever the order.
        if (m_standInThread.isRunning())
            stopStandIn();
    }

    void fileManagerShowsTheFile() {
        startStandIn();
        BareMainWindow window;
        CancelFlags flags;
        QtUserInterface ui(window, flags);
        const QString file = m_dir.filePath("Type1/D~07240015 Smith #1.wav");
        QVERIFY(ui.showInFolder(file));
        QCOMPARE(m_standIn->shown,
                 QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
        // FullyEncoded turns the spaces into %20 and '#' into %23, so the name is not cut at a
        // fragment.
        QVERIFY(m_standIn->shown[0].endsWith("/Type1/D~07240015%20Smith%20%231.wav"));
        QVERIFY(m_opened.urls().isEmpty());
    }

    void withoutFileManagerTheFolderOpens() {
        BareMainWindow window;
        CancelFlags flags;
        QtUserInterface ui(window, flags);
        // The launcher gets the file's folder, Type1, as a local URL rather than the file itself.
        QVERIFY(ui.showInFolder(m_dir.filePath("Type1/N_1.wav")));
        QTRY_COMPARE(m_opened.urls(), QList<QUrl>{QUrl::fromLocalFile(m_dir.filePath("Type1"))});
    }
};

QTEST_MAIN(TestShowInFolder)
#include "test_show_in_folder.moc"
