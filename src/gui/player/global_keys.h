#pragma once
// The player's keys while another window (the word processor) has the focus, grabbed from the X
// server. Where there is no X11 display (Wayland, offscreen) and where a key is taken by another
// program, notice() says so once, and the keys still work in the player's own window.

#include "gui/player/global_keys_map.h"

#include <QObject>
#include <memory>

namespace pv {

class X11KeyGrab;

class GlobalKeys : public QObject {
    Q_OBJECT

public:
    explicit GlobalKeys(QObject* parent = nullptr);
    ~GlobalKeys() override;

    // Takes the keys (replacing any taken before).
    void start(const QList<GlobalKey>& keys);

signals:
    void pressed(pv::KeyAction action);
    void released(pv::KeyAction action);
    void notice(const QString& message);

private:
    void tell(const QString& message);

    std::unique_ptr<X11KeyGrab> m_x11;
    bool m_told = false;
};

} // namespace pv
