#pragma once
// Light or dark, as the desktop prefers. Qt 6.4 follows no desktop scheme of its own, so the
// program asks at start: the freedesktop settings portal's org.freedesktop.appearance
// color-scheme (1 prefers dark, 2 light) where a portal runs, else the GTK theme the desktop
// names (GTK_THEME such as "Adwaita:dark", or GTK 3's settings.ini: a theme whose name ends in
// "-dark", or gtk-application-prefer-dark-theme). With no answer the light look stays.

#include <QPalette>

namespace pv {

enum class ColourScheme { Light, Dark };

ColourScheme desktopColourScheme();

// The palette of each scheme: the light one is the style's own.
QPalette darkPalette();

// The dark palette goes with the Fusion style, which draws every control from the palette;
// the light scheme leaves the style and palette as they are.
void applyColourScheme(ColourScheme scheme);

} // namespace pv
