/*
 * Lets the player's keys work while other windows have the focus: start() checks for an X11
 * connection, makes one X11KeyGrab that filters the application's native events, and grabs the
 * keys, turning the filter's callbacks into pressed() and released(). Every failure goes through
 * tell(), so only one notice() is ever sent.
 */
#include "gui/player/global_keys.h"

#include "gui/player/global_keys_x11.h"

#include <QGuiApplication>

namespace pv {

namespace {

// Joins names for a sentence: F4, F7 and F9 give "F4, F7 and F9"; one name stays as it is; none
// gives an empty string.
QString keyList(const QStringList& names) {
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           names.last();
}

QStringList keyNames(const QList<GlobalKey>& keys) {
    QStringList names;
    for (const GlobalKey& key : keys)
        names.append(keyName(key.key));
    return names;
}

} // namespace

GlobalKeys::GlobalKeys(QObject* parent) : QObject(parent) {}

GlobalKeys::~GlobalKeys() {
    // The filter is removed first; m_x11 is destroyed after this body, and its destructor releases
    // the grabs.
    if (m_x11)
        qGuiApp->removeNativeEventFilter(m_x11.get());
}

void GlobalKeys::start(const QList<GlobalKey>& keys) {
    // The offscreen platform answers for X11 too, but with no connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        tell(QStringLiteral("The keys %1 work only while the player's window has the focus: "
                            "the player takes keys from other windows only on an X11 display, "
                            "and this one is %2.")
                 .arg(keyList(keyNames(keys)), QGuiApplication::platformName()));
        return;
    }
    // Made on the first call only; a later start() reuses it, and grab() releases the earlier keys
    // first.
    if (!m_x11) {
        m_x11 = std::make_unique<X11KeyGrab>(x11->connection(), x11->display(),
                                             [this](KeyAction action, bool down) {
                                                 if (down)
                                                     emit pressed(action);
                                                 else
                                                     emit released(action);
                                             });
        qGuiApp->installNativeEventFilter(m_x11.get());
    }
    // The verb and pronoun follow the count: one refused key reads "F4 works ... uses it".
    if (const QStringList refused = m_x11->grab(keys); !refused.isEmpty())
        tell(QStringLiteral("%1 %2 only while the player's window has the focus: another "
                            "program already uses %3 while other windows have the focus.")
                 .arg(keyList(refused),
                      refused.size() == 1 ? QStringLiteral("works") : QStringLiteral("work"),
                      refused.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")));
}

void GlobalKeys::tell(const QString& message) {
    // Only the first message ever reaches notice(), even across later calls to start().
    if (m_told)
        return;
    m_told = true;
    emit notice(message);
}

} // namespace pv
