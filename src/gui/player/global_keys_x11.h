#pragma once
// Global keys on X11: each key is grabbed on the root window (with and without Caps Lock and
// Num Lock, which would otherwise hide it), so its presses and releases come to the player
// whichever window has the focus. A key that another program has grabbed first is refused by
// the X server: it is named, and the others still work. A key held down repeats as presses only
// (XKB's detectable auto-repeat), so holding a wind key is one press and one release.

#include "gui/player/global_keys_map.h"

#include <QAbstractNativeEventFilter>
#include <functional>
#include <xcb/xcb.h>

struct _XDisplay;

namespace pv {

class X11KeyGrab : public QAbstractNativeEventFilter {
public:
    using KeyHandler = std::function<void(KeyAction action, bool pressed)>;

    // `display` is the same connection through Xlib, for XKB's auto-repeat setting; may be null.
    X11KeyGrab(xcb_connection_t* connection, _XDisplay* display, const KeyHandler& handler);
    ~X11KeyGrab() override;
    X11KeyGrab(const X11KeyGrab&) = delete;
    X11KeyGrab& operator=(const X11KeyGrab&) = delete;

    // The keys that could not be grabbed, by name.
    QStringList grab(const QList<GlobalKey>& keys);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        KeyAction action;
        xcb_keycode_t keycode;
        uint16_t modifiers;
    };

    bool grabKey(xcb_keycode_t keycode, uint16_t modifiers);
    void ungrabAll();

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    KeyHandler m_handler;
    QList<Grab> m_grabs;
    QList<KeyAction> m_down; // held now: an auto-repeat press is no new press
};

} // namespace pv
