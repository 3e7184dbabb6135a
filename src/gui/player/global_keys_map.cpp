/*
 * Converts the global keys to and from the settings text: each entry is an action name, '=', and a
 * key in Qt's portable key text, with commas between entries. Reading starts from the defaults and
 * overrides one action per valid entry; writing joins the given list in its order.
 */
#include "gui/player/global_keys_map.h"

#include <QKeySequence>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>

namespace pv {

namespace {

// One table serves both directions, so the names globalKeysText writes are the ones actionNamed
// accepts.
const std::array ActionNames{std::pair{KeyAction::PlayPause, QStringLiteral("PlayPause")},
                             std::pair{KeyAction::Stop, QStringLiteral("Stop")},
                             std::pair{KeyAction::Rewind, QStringLiteral("Rewind")},
                             std::pair{KeyAction::Forward, QStringLiteral("Forward")}};

QString actionName(KeyAction action) {
    for (const auto& [known, name] : ActionNames)
        if (known == action)
            return name;
    return {};
}

std::optional<KeyAction> actionNamed(const QString& name) {
    // Case is ignored: "playpause" finds PlayPause.
    for (const auto& [action, known] : ActionNames)
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return action;
    return std::nullopt;
}

std::optional<QKeyCombination> keyNamed(const QString& name) {
    const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
    // Exactly one key is accepted: a sequence of two keys, or a name Qt does not know, gives
    // nothing.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return sequence[0];
}

} // namespace

QList<GlobalKey> defaultGlobalKeys() {
    return {{KeyAction::PlayPause, Qt::Key_F9},
            {KeyAction::Stop, Qt::Key_F4},
            {KeyAction::Rewind, Qt::Key_F7},
            {KeyAction::Forward, Qt::Key_F8}};
}

QList<GlobalKey> globalKeysFromText(const QString& text, QStringList* problems) {
    QList<GlobalKey> keys = defaultGlobalKeys();
    // Empty entries, as from a trailing comma, are skipped.
    for (const QString& entry : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(u'=');
        const auto action = actionNamed(entry.left(equals).trimmed());
        const auto key = keyNamed(entry.mid(equals + 1).trimmed());
        // Without '=', left() and mid() both give the whole entry, so the equals test is what
        // rejects it, whatever the two halves parse as.
        if (equals < 0 || !action || !key) {
            if (problems)
                problems->append(QStringLiteral("\"%1\" is not an action (PlayPause, Stop, "
                                                "Rewind, Forward) = a key name")
                                     .arg(entry.trimmed()));
            continue;
        }
        // A later entry for the same action wins: "Stop=F2,Stop=F3" leaves Stop on F3.
        for (GlobalKey& known : keys)
            if (known.action == *action)
                known.key = *key;
    }
    return keys;
}

QString globalKeysText(const QList<GlobalKey>& keys) {
    QStringList entries;
    for (const GlobalKey& key : keys)
        entries.append(actionName(key.action) + u'=' + keyName(key.key));
    return entries.join(u',');
}

QString keyName(QKeyCombination key) {
    // Portable text, the form keyNamed reads back.
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

} // namespace pv
