/*
 * Keeps a list of job name and seconds pairs, most recently used last. The list is read from a
 * JSON file once, in the constructor, and the whole list is written back on every remember(). The
 * file holds one object whose positions array has one {job, seconds} row per entry. remember()
 * moves a job to the end and then drops the oldest entries beyond the capacity.
 */
#include "core/playback/position_memory.h"

#include "core/settings/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

namespace pv {

namespace {

const QString JobKey = QStringLiteral("job");
const QString SecondsKey = QStringLiteral("seconds");
const QString PositionsKey = QStringLiteral("positions");

} // namespace

QString PositionMemory::defaultPath() {
    // An XDG_STATE_HOME that is unset, empty or relative is ignored in favour of ~/.local/state.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(state).filePath(QStringLiteral("parlevox/player-positions.json"));
}

PositionMemory::PositionMemory(const QString& path, int capacity)
    : m_path(path), m_capacity(capacity) {
    load();
}

// Linear scan from the oldest entry; std::nullopt when no entry has this name.
std::optional<double> PositionMemory::position(const QString& jobName) const {
    for (const Entry& entry : m_entries)
        if (entry.jobName == jobName)
            return entry.seconds;
    return std::nullopt;
}

void PositionMemory::remember(const QString& jobName, double seconds) {
    // Removing any old entry first moves the job to the newest end. E.g. with capacity 3 and [a,
    // b, c], remember(a) gives [b, c, a]; remember(d) then makes four entries, and the oldest, b,
    // is dropped.
    m_entries.removeIf([&](const Entry& entry) { return entry.jobName == jobName; });
    m_entries.append({jobName, seconds});
    if (m_entries.size() > m_capacity)
        m_entries.remove(0, m_entries.size() - m_capacity);
    // Written at once; a failed save still leaves the list in memory updated.
    save();
}

void PositionMemory::load() {
    QFile file(m_path);
    // A missing file is the normal first start and stays silent; any other open failure is logged.
    // Either way the list starts empty.
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            qWarning().noquote() << "The player's remembered positions cannot be read from"
                                 << m_path + ':' << file.errorString();
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A parse error and a top-level array both count as damaged; the message gives the parse error
    // when nothing parsed, else says the top level is not an object.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning().noquote() << "The player's remembered positions in" << m_path
                             << "are damaged and start afresh:"
                             << (document.isNull() ? error.errorString()
                                                   : QStringLiteral("not a JSON object"));
        return;
    }
    // A missing or non-array positions value reads as an empty array, so no rows load.
    for (const QJsonValue& value : document.object().value(PositionsKey).toArray()) {
        const QJsonObject row = value.toObject();
        const QString jobName = row.value(JobKey).toString();
        // -1 stands for a missing or non-numeric seconds value, so the check below drops it along
        // with negative times.
        const double seconds = row.value(SecondsKey).toDouble(-1);
        // A row without a name or a usable time is skipped; the others still count.
        if (!jobName.isEmpty() && seconds >= 0)
            m_entries.append({jobName, seconds});
    }
}

void PositionMemory::save() const {
    QJsonArray rows;
    for (const Entry& entry : m_entries)
        rows.append(QJsonObject{{JobKey, entry.jobName}, {SecondsKey, entry.seconds}});
    const QByteArray content = QJsonDocument(QJsonObject{{PositionsKey, rows}}).toJson();
    QString error;
    // The folder is made first; the first failure stops the chain and its message is logged.
    if (!makePrivateFolder(QFileInfo(m_path).path(), &error) ||
        !savePrivateFile(m_path, content, &error))
        qWarning().noquote() << "The player's position cannot be remembered in" << m_path + ':'
                             << error;
}

} // namespace pv
