#pragma once
// Icons by their freedesktop names: the desktop theme's own, so the program looks at home in
// GNOME and KDE, or else the program's scalable drawing of the same name.

#include <QIcon>
#include <QString>

class QAction;

namespace pv {

// A name the program has no drawing of gives an icon that paints nothing where the theme
// lacks it too, which the windows' icon tests catch.
QIcon themedIcon(const QString& name);

// Gives each action the themed icon of its name.
void setThemedIcons(std::initializer_list<std::pair<QAction*, const char*>> icons);

} // namespace pv
