#pragma once
// The sizes of the files that folder listings showed this session, by the path the facade's
// routines take ("folder/name", relative to the session's folder). A download of a listed file
// needs no SIZE round trip; renames, deletions and uploads through the facade keep the record
// in step. A size gone stale (someone else changed the file) costs no correctness: the
// download's own byte count is checked against it and a difference asks the server.

#include <QHash>
#include <QString>

namespace pv {

class ListedSizes {
public:
    void listed(const QString& folder, const QString& name, qint64 size);
    // -1 when no listing showed the file.
    qint64 sizeOf(const QString& path) const;
    void renamed(const QString& oldPath, const QString& newPath);
    void stored(const QString& path, qint64 size);
    void removed(const QString& path);
    // The session or its folder changed: relative paths mean other files now.
    void clear() { m_sizes.clear(); }

private:
    QHash<QString, qint64> m_sizes;
};

} // namespace pv
