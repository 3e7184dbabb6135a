#include "core/documents/merge_scratch.h"

#include <QDir>
#include <QFile>

namespace pv {

namespace {

const QString FilePattern = QStringLiteral("~$pv-XXXXXX");
const QString FolderPattern = QStringLiteral("~pv-XXXXXX");

// The names a pattern gives, as a name filter.
QString leftovers(const QString& pattern) {
    return QString(pattern).replace(QStringLiteral("XXXXXX"), QStringLiteral("??????"));
}

} // namespace

QString scratchFileTemplate(const QString& folder, const QString& suffix) {
    return QDir(folder).filePath(FilePattern + u'.' + suffix);
}

QString scratchFolderTemplate(const QString& folder) {
    return QDir(folder).filePath(FolderPattern);
}

void removeLeftoverScratch(const QString& folder) {
    const QDir documents(folder);
    const QDir::Filters hidden = QDir::Hidden | QDir::System;
    for (const QString& name :
         documents.entryList({leftovers(FilePattern) + QStringLiteral(".*")}, QDir::Files | hidden))
        QFile::remove(documents.filePath(name));
    // A link is not followed: what it points to is no scratch.
    for (const QString& name :
         documents.entryList({leftovers(FolderPattern)},
                             QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | hidden))
        QDir(documents.filePath(name)).removeRecursively();
}

} // namespace pv
