#include "gui/ui/themed_icon.h"

#include <QAction>

// The drawings live in a static library; their resource is registered by hand (outside any
// namespace, as the macro requires).
static void registerOwnIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace pv {

QIcon themedIcon(const QString& name) {
    static const bool registered = (registerOwnIcons(), true);
    Q_UNUSED(registered);
    return QIcon::fromTheme(name, QIcon(QStringLiteral(":/parlevox/icons/%1.svg").arg(name)));
}

void setThemedIcons(std::initializer_list<std::pair<QAction*, const char*>> icons) {
    for (const auto& [action, name] : icons)
        action->setIcon(themedIcon(QLatin1String(name)));
}

} // namespace pv
