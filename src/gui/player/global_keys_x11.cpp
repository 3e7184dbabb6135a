/*
 * Grabs keys on the X server's root window through XCB and turns the key events Qt receives into
 * action callbacks. grab() releases earlier grabs, looks up each key's keycodes and grabs every
 * keycode under all four lock states, recording each success; nativeEventFilter() then matches
 * incoming presses and releases against those records, while m_down, cleared with them, keeps each
 * action's press and release paired.
 */
#include "gui/player/global_keys_x11.h"

#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <array>
#include <cstdlib>
#include <memory>
#include <xcb/xcb_keysyms.h>

namespace pv {

namespace {

// The lock modifiers a grab must not depend on: Caps Lock and (on most layouts) Num Lock.
constexpr uint16_t NumLock = XCB_MOD_MASK_2;
// The four combinations of the two lock bits; every grab and ungrab goes through all of them.
constexpr std::array<uint16_t, 4> LockStates{0, XCB_MOD_MASK_LOCK, NumLock,
                                             XCB_MOD_MASK_LOCK | NumLock};

xcb_keysym_t keysymOf(Qt::Key key) {
    // F-keys, letters and digits run in the same order in Qt and X, so an offset works: Qt::Key_F9
    // is 8 past Key_F1 and gives XK_F1 + 8, which is XK_F9. Letters map to the lowercase keysyms.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + (key - Qt::Key_F1);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_0 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Pause:
        return XK_Pause;
    case Qt::Key_Insert:
        return XK_Insert;
    case Qt::Key_Home:
        return XK_Home;
    case Qt::Key_End:
        return XK_End;
    case Qt::Key_PageUp:
        return XK_Page_Up;
    case Qt::Key_PageDown:
        return XK_Page_Down;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
        return XF86XK_AudioPlay;
    case Qt::Key_MediaStop:
        return XF86XK_AudioStop;
    case Qt::Key_MediaPrevious:
        return XF86XK_AudioPrev;
    case Qt::Key_MediaNext:
        return XF86XK_AudioNext;
    default:
        return XCB_NO_SYMBOL;
    }
}

uint16_t modifiersOf(Qt::KeyboardModifiers modifiers) {
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    // Alt becomes Mod1 and Meta Mod4; a press must carry exactly these modifiers to match.
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

} // namespace

X11KeyGrab::X11KeyGrab(xcb_connection_t* connection, _XDisplay* display, const KeyHandler& handler)
    : m_connection(connection), m_root(rootWindow(connection)), m_handler(handler) {
    // Without it a held key arrives as release and press pairs, which would stop and restart
    // winding many times a second.
    if (display)
        XkbSetDetectableAutoRepeat(display, True, nullptr);
}

X11KeyGrab::~X11KeyGrab() {
    ungrabAll();
}

QStringList X11KeyGrab::grab(const QList<GlobalKey>& keys) {
    // Replaces rather than adds: keys grabbed before are released first.
    ungrabAll();
    const std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(m_connection), &xcb_key_symbols_free);
    QStringList refused;
    for (const GlobalKey& key : keys) {
        const uint16_t modifiers = modifiersOf(key.key.keyboardModifiers());
        // One keysym may sit on several keycodes; the list ends at XCB_NO_SYMBOL and is freed with
        // std::free.
        const std::unique_ptr<xcb_keycode_t, decltype(&std::free)> keycodes(
            xcb_key_symbols_get_keycode(symbols.get(), keysymOf(key.key.key())), &std::free);
        bool grabbed = false;
        for (const xcb_keycode_t* code = keycodes.get(); code && *code != XCB_NO_SYMBOL; ++code) {
            if (!grabKey(*code, modifiers))
                continue;
            m_grabs.append({key.action, *code, modifiers});
            grabbed = true;
        }
        // A key is refused only when none of its keycodes could be grabbed.
        if (!grabbed)
            refused.append(keyName(key.key));
    }
    xcb_flush(m_connection);
    return refused;
}

bool X11KeyGrab::grabKey(xcb_keycode_t keycode, uint16_t modifiers) {
    for (const uint16_t lock : LockStates) {
        // A checked request waits for the server's answer, so a key another client already holds
        // fails here, at once.
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(m_connection, 1, m_root, modifiers | lock, keycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            std::free(error);
            // A refusal part way through leaves the earlier lock states grabbed, so all four are
            // released again.
            for (const uint16_t taken : LockStates)
                xcb_ungrab_key(m_connection, keycode, m_root, modifiers | taken);
            return false;
        }
    }
    return true;
}

void X11KeyGrab::ungrabAll() {
    for (const Grab& grab : m_grabs)
        for (const uint16_t lock : LockStates)
            xcb_ungrab_key(m_connection, grab.keycode, m_root, grab.modifiers | lock);
    m_grabs.clear();
    // Held actions are forgotten with the grabs, so a release that arrives later is ignored.
    m_down.clear();
    xcb_flush(m_connection);
}

bool X11KeyGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off.
    const uint8_t type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    // Only events reported on the root window itself are handled here; others are left for Qt.
    if (key->root != m_root || key->event != m_root)
        return false;
    const bool pressed = type == XCB_KEY_PRESS;
    // Lock bits are dropped so the match does not depend on Caps Lock or Num Lock, as the grabs do
    // not.
    const uint16_t modifiers = key->state & ~(XCB_MOD_MASK_LOCK | NumLock);
    for (const Grab& grab : m_grabs) {
        // A release counts whatever modifiers were let go first, or the key would stay held.
        if (grab.keycode != key->detail || (pressed && grab.modifiers != modifiers))
            continue;
        // A press for an action already down is an auto-repeat, and a release for one not down has
        // no press to end: both are swallowed without calling the handler.
        if (pressed == m_down.contains(grab.action))
            return true;
        if (pressed)
            m_down.append(grab.action);
        else
            m_down.removeAll(grab.action);
        m_handler(grab.action, pressed);
        return true;
    }
    return false;
}

} // namespace pv
