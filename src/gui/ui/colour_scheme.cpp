/*
 * Chooses the light or dark look at start. desktopColourScheme asks the freedesktop settings
 * portal over the session bus first. It falls back to GTK's settings only when the portal gives no
 * dark or light answer, and with neither the result is Light. applyColourScheme acts only on Dark,
 * switching the whole application to the Fusion style with the palette darkPalette builds. Nothing
 * is cached: each call to desktopColourScheme asks again.
 */
#include "gui/ui/colour_scheme.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleFactory>
#include <optional>

namespace pv {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
// A portal that does not answer at once must not hold up the start.
constexpr int PortalTimeoutMs = 1000;

// The portal's answer, when a portal runs and gives one: 1 prefers dark, 2 prefers light,
// 0 has no preference.
std::optional<ColourScheme> portalColourScheme() {
    // No session bus, or no portal on it, means no answer, and the caller moves on to GTK.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(PortalService))
        return std::nullopt;
    QDBusMessage read = QDBusMessage::createMethodCall(
        PortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    read.setArguments(
        {QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme")});
    // Blocks for at most PortalTimeoutMs. An error reply, a timeout or an empty reply all give no
    // answer.
    const QDBusMessage reply = bus.call(read, QDBus::Block, PortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // The value comes as a variant inside the reply's variant.
    QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    // Some replies carry one more variant layer. Unwrapping once more means a value packed as
    // variant(variant(1)) still reads as 1 and gives Dark.
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // 0, or any number other than 1 or 2, gives no answer, so a portal without a preference leaves
    // the choice to GTK.
    switch (value.toUInt()) {
    case 1:
        return ColourScheme::Dark;
    case 2:
        return ColourScheme::Light;
    default:
        return std::nullopt;
    }
}

// Case-insensitive suffix test: "Adwaita:dark" and "Adwaita-Dark" are dark, while "Adwaita" and
// "Darkness" are not.
bool isDarkThemeName(const QString& theme) {
    return theme.endsWith(QStringLiteral(":dark"), Qt::CaseInsensitive) ||
           theme.endsWith(QStringLiteral("-dark"), Qt::CaseInsensitive);
}

std::optional<ColourScheme> gtkColourScheme() {
    // A set GTK_THEME decides alone, even against settings.ini, and always gives an answer:
    // "Adwaita:dark" gives Dark, "Adwaita" gives Light.
    const QString named = qEnvironmentVariable("GTK_THEME");
    if (!named.isEmpty())
        return isDarkThemeName(named) ? ColourScheme::Dark : ColourScheme::Light;
    const QString ini =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("gtk-3.0/settings.ini"));
    // Only a missing settings.ini gives no answer; a file without either key gives Light.
    if (!QFileInfo::exists(ini))
        return std::nullopt;
    const QSettings settings(ini, QSettings::IniFormat);
    const QString preferDark =
        settings.value(QStringLiteral("Settings/gtk-application-prefer-dark-theme")).toString();
    // prefer-dark counts when it is "1" or "true" in any case. Failing that, a theme name with a
    // dark suffix still gives Dark.
    if (preferDark == QStringLiteral("1") ||
        preferDark.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
        isDarkThemeName(settings.value(QStringLiteral("Settings/gtk-theme-name")).toString()))
        return ColourScheme::Dark;
    return ColourScheme::Light;
}

} // namespace

ColourScheme desktopColourScheme() {
    if (const std::optional<ColourScheme> portal = portalColourScheme())
        return *portal;
    // Example: no portal, GTK_THEME unset and no settings.ini give no answer from either source,
    // so the result is Light.
    return gtkColourScheme().value_or(ColourScheme::Light);
}

QPalette darkPalette() {
    // The shading roles below are derived from the window grey, so they stay in step if it
    // changes.
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    const QColor text(235, 235, 235);
    const QColor disabled(128, 128, 128);
    const QColor highlight(42, 130, 218);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    // lighter(150) and darker(150) scale the grey's brightness by 1.5 up or down: 53 becomes about
    // 79 for Light and about 35 for Dark.
    palette.setColor(QPalette::Light, window.lighter(150));
    palette.setColor(QPalette::Midlight, window.lighter(125));
    palette.setColor(QPalette::Mid, window.darker(125));
    palette.setColor(QPalette::Dark, window.darker(150));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, highlight.lighter(130));
    palette.setColor(QPalette::LinkVisited, highlight.lighter(110));
    // In the disabled group, text roles turn mid grey and the highlight becomes a lighter window
    // grey, so disabled controls read as dimmed.
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, window.lighter(130));
    return palette;
}

void applyColourScheme(ColourScheme scheme) {
    // Light leaves the platform's style and palette untouched.
    if (scheme == ColourScheme::Light)
        return;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(darkPalette());
}

} // namespace pv
