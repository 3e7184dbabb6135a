/*
 * Routes the foot pedals and the global keys to the transport, and remembers where each file was
 * left. Presses and releases become play, pause, stop and winding calls; the position is saved
 * under the file's name whenever playback stops, another file opens or the object is destroyed,
 * and read back when that name is opened again. Messages from the pedals, the keys and the
 * settings pile up and are shown together on the window's message line.
 */
#include "gui/player/player_inputs.h"

#include "core/playback/player_instance.h"
#include "core/playback/transport_control.h"
#include "gui/player/player_window.h"

#include <QFileInfo>
#include <QLabel>

namespace pv {

namespace {

// A file played to its last words starts from the beginning next time.
constexpr double FinishedWithinSeconds = 1.0;

} // namespace

PlayerInputs::PlayerInputs(TransportControl& control, PlayerWindow& window,
                           const PlayerInputPlaces& places, QObject* parent)
    : QObject(parent), m_control(control), m_window(window), m_pedals(places.pedals),
      m_positions(places.positions) {
    connect(&m_pedals, &PedalWatch::pedalPressed, this, [this](Pedal p) { onPedal(p, true); });
    connect(&m_pedals, &PedalWatch::pedalReleased, this, [this](Pedal p) { onPedal(p, false); });
    connect(&m_pedals, &PedalWatch::pedalUnreadable, this, &PlayerInputs::tell);
    connect(&m_keys, &GlobalKeys::pressed, this, [this](KeyAction a) { onKey(a, true); });
    connect(&m_keys, &GlobalKeys::released, this, [this](KeyAction a) { onKey(a, false); });
    connect(&m_keys, &GlobalKeys::notice, this, &PlayerInputs::tell);
    connect(&m_control, &TransportControl::playingChanged, this, [this](bool playing) {
        // Each pause or stop saves the position.
        if (!playing)
            rememberPosition();
    });
    connect(&m_control, &TransportControl::loaded, this, [this] {
        m_loaded = true;
        // The window hides its message line when a file loads; what does not work still holds.
        showNotices();
    });
}

PlayerInputs::~PlayerInputs() {
    rememberPosition();
}

void PlayerInputs::start(const QString& globalKeys) {
    m_pedals.start();
    QStringList problems;
    const QList<GlobalKey> keys = globalKeysFromText(globalKeys, &problems);
    for (const QString& problem : problems)
        tell(QStringLiteral("The player's settings name a global key it does not know: %1.")
                 .arg(problem));
    m_keys.start(keys);
}

void PlayerInputs::open(const QString& path) {
    // Saved for the old file while m_loaded still belongs to it; then cleared until the new file's
    // loaded() arrives.
    rememberPosition();
    m_file = path;
    m_loaded = false;
    // Any remembered position is looked up by file name alone, so the same name in another folder
    // shares one.
    m_window.openVoiceFile(path);
    // While the file loads a seek waits for it; before, it would move the file still open.
    if (const auto position = m_positions.position(QFileInfo(path).fileName()))
        m_control.seekTo(*position);
}

void PlayerInputs::follow(PlayerInstance& instance) {
    connect(&instance, &PlayerInstance::handedOver, this, [this](const QString& path) {
        // An empty path only brings the window forward.
        if (!path.isEmpty())
            open(path);
        m_window.showNormal();
        m_window.raise();
        m_window.activateWindow();
    });
}

void PlayerInputs::onPedal(Pedal pedal, bool pressed) {
    switch (pedal) {
    case Pedal::Middle:
        // The middle pedal plays while held; letting go pauses with a rewind.
        pressed ? m_control.play() : m_control.pauseWithRewind();
        break;
    case Pedal::Left:
        windWhileHeld(-1, pressed);
        break;
    case Pedal::Right:
        windWhileHeld(+1, pressed);
        break;
    }
}

void PlayerInputs::onKey(KeyAction action, bool pressed) {
    switch (action) {
    case KeyAction::PlayPause:
        // Play/pause and stop act on the press; their release does nothing.
        if (pressed)
            m_control.togglePlay();
        break;
    case KeyAction::Stop:
        if (pressed)
            m_control.stop();
        break;
    case KeyAction::Rewind:
        windWhileHeld(-1, pressed);
        break;
    case KeyAction::Forward:
        windWhileHeld(+1, pressed);
        break;
    }
}

void PlayerInputs::windWhileHeld(int direction, bool pressed) {
    // Letting go of either wind input stops winding, whichever way it went.
    if (!pressed)
        m_control.stopWinding();
    else if (direction < 0)
        m_control.startRewind();
    else
        m_control.startForward();
}

void PlayerInputs::rememberPosition() {
    // Until the file has loaded, the position is still the previous file's.
    if (!m_loaded)
        return;
    const double position = m_control.position();
    const double duration = m_control.duration();
    // With a duration of 300 s, a position of 299.4 is at least 299, so it counts as finished and
    // 0 is saved; a zero duration never counts as finished.
    const bool finished = duration > 0 && position >= duration - FinishedWithinSeconds;
    m_positions.remember(QFileInfo(m_file).fileName(), finished ? 0 : position);
}

void PlayerInputs::tell(const QString& notice) {
    // Notices accumulate, so each new one is shown with all earlier ones, one per line.
    m_notices.append(notice);
    showNotices();
}

void PlayerInputs::showNotices() {
    if (m_notices.isEmpty())
        return;
    m_window.showMessageLine(m_notices.join(u'\n'));
}

} // namespace pv
