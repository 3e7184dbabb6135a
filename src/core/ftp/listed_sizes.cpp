/*
 * Records file sizes by path in a hash: listed joins folder and name with a slash (folder "a",
 * name "b" gives "a/b"), sizeOf answers -1 for unrecorded paths, and renamed moves a size to its
 * new path.
 */
#include "core/ftp/listed_sizes.h"

namespace pv {

void ListedSizes::listed(const QString& folder, const QString& name, qint64 size) {
    stored(folder + u'/' + name, size);
}

qint64 ListedSizes::sizeOf(const QString& path) const {
    return m_sizes.value(path, -1);
}

void ListedSizes::renamed(const QString& oldPath, const QString& newPath) {
    const auto it = m_sizes.constFind(oldPath);
    if (it == m_sizes.cend()) {
        m_sizes.remove(newPath); // whatever held that name was replaced by a file not listed
        return;
    }
    const qint64 size = *it;
    m_sizes.erase(it);
    m_sizes.insert(newPath, size);
}

void ListedSizes::stored(const QString& path, qint64 size) {
    m_sizes.insert(path, size);
}

void ListedSizes::removed(const QString& path) {
    m_sizes.remove(path);
}

} // namespace pv
