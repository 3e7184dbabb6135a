#pragma once
// What drives the player besides its own window: the foot pedals (middle plays while held and
// pauses with the short rewind when let go, left and right wind while held), the global keys,
// the files later starts hand over, and the place each voice file was left at. What does not
// work (a pedal it cannot read, keys it cannot take) is said in the window.

#include "core/playback/pedal_watch.h"
#include "core/playback/position_memory.h"
#include "gui/player/global_keys.h"

#include <QObject>
#include <QStringList>

namespace pv {

class PlayerInstance;
class PlayerWindow;
class TransportControl;

struct PlayerInputPlaces {
    PedalRoots pedals;
    QString positions = PositionMemory::defaultPath();
};

class PlayerInputs : public QObject {
    Q_OBJECT

public:
    PlayerInputs(TransportControl& control, PlayerWindow& window,
                 const PlayerInputPlaces& places = {}, QObject* parent = nullptr);
    // Notes where the open file was left.
    ~PlayerInputs() override;

    // Starts reading the pedals and takes the global keys (the settings' key text).
    void start(const QString& globalKeys);
    // Opens a voice file where it was left, after noting where the open one is.
    void open(const QString& path);
    // Opens the files later starts hand over, and brings the window forward.
    void follow(PlayerInstance& instance);

private:
    void onPedal(Pedal pedal, bool pressed);
    void onKey(KeyAction action, bool pressed);
    // direction -1 rewinds, +1 goes forward; letting go stops either.
    void windWhileHeld(int direction, bool pressed);
    void rememberPosition();
    void tell(const QString& notice);
    void showNotices();

    TransportControl& m_control;
    PlayerWindow& m_window;
    PedalWatch m_pedals;
    GlobalKeys m_keys;
    PositionMemory m_positions;
    QString m_file;
    bool m_loaded = false;
    QStringList m_notices;
};

} // namespace pv
