#pragma once
// Which key does what while another window has the focus: the player's global keys, their
// defaults (F4 stop, F7 rewind, F8 fast-forward, F9 play/pause) and the text the player's
// settings keep them in ("PlayPause=F9,Stop=F4,Rewind=F7,Forward=F8").

#include <QKeyCombination>
#include <QList>
#include <QString>

namespace pv {

enum class KeyAction { PlayPause, Stop, Rewind, Forward };

struct GlobalKey {
    KeyAction action;
    QKeyCombination key;

    bool operator==(const GlobalKey&) const = default;
};

QList<GlobalKey> defaultGlobalKeys();

// The settings' text read back: an action it does not name keeps its default; an entry that is
// not "Action=Key" with a known action and key is left out and described in `problems`.
QList<GlobalKey> globalKeysFromText(const QString& text, QStringList* problems = nullptr);
QString globalKeysText(const QList<GlobalKey>& keys);

// "F9", "Ctrl+Alt+P": as the user writes it.
QString keyName(QKeyCombination key);

} // namespace pv
