// The program follows the desktop's light or dark colour scheme: the settings portal's answer
// first, then the GTK theme the desktop names, light when nothing answers. Started in the dark
// scheme, the main window is drawn dark. The portal is a stand-in on a private session bus,
// answering from a thread of its own as a portal process would.

#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "gui/ui/colour_scheme.h"
#include "support/gui/screenshot.h"
#include "support/keyring_session.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace pv;

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
// The row value for no portal object or service on the bus, so desktopColourScheme has only the
// GTK sources to go by.
constexpr int NoPortal = -1;

// Stands in for the settings portal. It exports Read on the D-Bus interface named in the class
// info and answers only the appearance color-scheme key, with the number it was built with.
class PortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit PortalSettings(uint scheme) : m_scheme(scheme) {}

public slots:
    // Any other group or key gets an empty variant back.
    QDBusVariant Read(const QString& group, const QString& key) {
        if (group != QLatin1String("org.freedesktop.appearance") ||
            key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant());
        // Wrapped twice: the outer variant is the slot's D-Bus variant return, so the reply holds
        // a variant inside a variant around the uint.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(m_scheme)));
    }

private:
    uint m_scheme;
};

// Lightness 0-255 of the picture's pixels on average.
int meanLightness(const QImage& image) {
    // Kept in 64 bits. A 1366 by 768 grab that is all white sums 267,517,440, and a few times that
    // area would pass the range of int.
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += QColor(image.pixel(x, y)).lightness();
    // The image must have at least one pixel, because the division is by the pixel count.
    return int(sum / (qint64(image.width()) * image.height()));
}

} // namespace

// Each desktopAnswers row sets one mix of portal reply, GTK_THEME and gtk-3.0 settings.ini, reads
// the scheme, then undoes all three before comparing. A failed compare therefore leaves nothing
// behind for the next row.
class TestColourScheme : public QObject {
    Q_OBJECT

    KeyringSession m_bus;
    // The event-loop thread the portal object is moved to, so that its Read slot is served there
    // and not on the test thread.
    QThread m_portalThread;
    // The data folder the main-window case points the settings at.
    QTemporaryDir m_work;

    void writeGtkSettings(const QByteArray& text) {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/gtk-3.0";
        // Any old file is removed first, so a row without settings text leaves no file at all.
        QFile::remove(folder + "/settings.ini");
        if (text.isEmpty())
            return;
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + "/settings.ini");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private slots:
    void initTestCase() {
        // Started once for all cases. Each row's portal connection uses the address in
        // DBUS_SESSION_BUS_ADDRESS.
        QVERIFY2(m_bus.startBus(), qPrintable(m_bus.error()));
        m_portalThread.start();
    }

    void cleanupTestCase() {
        // The event loop is stopped and the thread joined before the test object and its members
        // go away.
        m_portalThread.quit();
        m_portalThread.wait();
    }

    // Columns: the portal's reply (1 dark, 2 light, 0 no preference, or none), GTK_THEME, the
    // settings.ini text and the expected answer. Take "portal prefers light over a dark theme":
    // portal 2 with GTK_THEME Adwaita:dark still expects light, so a portal preference outranks
    // the theme. Portal 0 falls through to the theme.
    void desktopAnswers_data() {
        QTest::addColumn<int>("portal");
        QTest::addColumn<QByteArray>("gtkTheme");
        QTest::addColumn<QByteArray>("gtkSettings");
        QTest::addColumn<bool>("dark");
        const QByteArray none;
        QTest::newRow("nothing answers") << NoPortal << none << none << false;
        QTest::newRow("portal prefers dark") << 1 << QByteArray("Adwaita") << none << true;
        QTest::newRow("portal prefers light over a dark theme")
            << 2 << QByteArray("Adwaita:dark") << none << false;
        QTest::newRow("portal without preference, dark theme")
            << 0 << QByteArray("Adwaita:dark") << none << true;
        QTest::newRow("GTK_THEME variant")
            << NoPortal << QByteArray("Adwaita:dark") << none << true;
        // There is no ":dark" variant here; the theme's own name has to mark it dark.
        QTest::newRow("GTK_THEME dark theme") << NoPortal << QByteArray("Arc-Dark") << none << true;
        QTest::newRow("GTK_THEME light theme")
            << NoPortal << QByteArray("Adwaita") << none << false;
        // These rows have no GTK_THEME, so the settings file is the only source left.
        QTest::newRow("settings.ini prefers dark")
            << NoPortal << none << QByteArray("[Settings]\ngtk-application-prefer-dark-theme=1\n")
            << true;
        QTest::newRow("settings.ini dark theme")
            << NoPortal << none << QByteArray("[Settings]\ngtk-theme-name=Adwaita-dark\n") << true;
        QTest::newRow("settings.ini light theme")
            << NoPortal << none << QByteArray("[Settings]\ngtk-theme-name=Adwaita\n") << false;
    }

    void desktopAnswers() {
        QFETCH(int, portal);
        QFETCH(QByteArray, gtkTheme);
        QFETCH(QByteArray, gtkSettings);
        QFETCH(bool, dark);
        std::unique_ptr<PortalSettings> settings;
        QDBusConnection portalBus = QDBusConnection::connectToBus(
            qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("portal"));
        if (portal != NoPortal) {
            settings = std::make_unique<PortalSettings>(uint(portal));
            // Moved before it is exported, so the exported slot runs in m_portalThread.
            settings->moveToThread(&m_portalThread);
            QVERIFY(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"),
                                             settings.get(), QDBusConnection::ExportAllSlots));
            QVERIFY(portalBus.registerService(PortalService));
        }
        if (gtkTheme.isEmpty())
            qunsetenv("GTK_THEME");
        else
            qputenv("GTK_THEME", gtkTheme);
        writeGtkSettings(gtkSettings);

        const ColourScheme found = desktopColourScheme();

        // Undone before QCOMPARE, because a failed compare returns from the function and would
        // leave the name registered for later rows.
        portalBus.unregisterService(PortalService);
        portalBus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        qunsetenv("GTK_THEME");
        writeGtkSettings({});
        QCOMPARE(found == ColourScheme::Dark, dark);
    }

    // Last: the scheme stays with the application once applied.
    void mainWindowStartsDark() {
        // Test mode points QStandardPaths at test locations before the form reads or writes its
        // files.
        QStandardPaths::setTestModeEnabled(true);
        QSettings registry(QSettings::NativeFormat, QSettings::UserScope, "Corvantek",
                           "Parlevox Transcriptionist");
        // The data folder and the install-folder choice are written before enterDataFolder runs.
        registry.setValue("Settings/AppDataDir", m_work.filePath("data"));
        registry.setValue("Settings/UseInstallDir", "0");
        // GTK_THEME is set only for the call that picks the scheme and is cleared right after. The
        // dark look checked below comes from the applied scheme alone.
        qputenv("GTK_THEME", "Adwaita:dark");
        applyColourScheme(desktopColourScheme());
        qunsetenv("GTK_THEME");

        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A dark scheme is expected to bring in the Fusion style.
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        const QPalette& palette = form.serverView()->palette();
        // These are 0-255 lightness limits: a base under 64 with text over 192 is light text on a
        // dark list, and the window background must stay under 96.
        QVERIFY(palette.color(QPalette::Base).lightness() < 64);
        QVERIFY(palette.color(QPalette::Text).lightness() > 192);
        QVERIFY(form.palette().color(QPalette::Window).lightness() < 96);
        const QImage shown = form.grab().toImage();
        // The failure message carries the measured mean.
        QVERIFY2(meanLightness(shown) < 96, qPrintable(QString::number(meanLightness(shown))));
        QVERIFY(test::saveScreenshot(form, "main_window_dark.png"));
    }
};

QTEST_MAIN(TestColourScheme)
#include "test_colour_scheme.moc"
