#pragma once
// Where the user left each voice file, so the next job of the day (or the same one tomorrow)
// goes on where it stopped. Kept by job name (the voice file's name) in a small JSON file under
// the user's XDG state folder, the most recently used last; only the newest entries are kept.
// The file is read once, when the memory is made: there is one player per user. A damaged or
// unreadable file is logged and read as empty, and the next save replaces it: it never stops
// the player.

#include <QList>
#include <QString>
#include <optional>

namespace pv {

class PositionMemory {
public:
    static constexpr int DefaultCapacity = 200;

    // $XDG_STATE_HOME (else ~/.local/state) /parlevox/player-positions.json
    static QString defaultPath();

    explicit PositionMemory(const QString& path = defaultPath(), int capacity = DefaultCapacity);

    std::optional<double> position(const QString& jobName) const;
    // Saves at once; a failure to save is logged.
    void remember(const QString& jobName, double seconds);

private:
    struct Entry {
        QString jobName;
        double seconds;
    };

    void load();
    void save() const;

    QString m_path;
    int m_capacity;
    QList<Entry> m_entries; // the most recently used last
};

} // namespace pv
