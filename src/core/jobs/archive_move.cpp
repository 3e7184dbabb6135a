#include "core/jobs/archive_move.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace pv {

namespace {

std::filesystem::path nativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Completes a move whose target already holds the file: the original goes, or, when it cannot,
// the target does, so the file is never in both places nor in neither.
bool removeSourceOrTarget(const QString& source, const QString& target) {
    if (QFile::remove(source))
        return true;
    QFile::remove(target);
    return false;
}

// Across file systems: QFile::copy writes a temporary file beside the target and renames it into
// place only once every byte is written, so a full disk leaves no partial file.
bool copyThenRemove(const QString& source, const QString& target) {
    const QDateTime modified = QFileInfo(source).lastModified();
    if (!QFile::copy(source, target))
        return false;
    QFile copy(target);
    if (copy.open(QIODevice::ReadOnly))
        copy.setFileTime(modified, QFileDevice::FileModificationTime);
    copy.close();
    return removeSourceOrTarget(source, target);
}

} // namespace

bool moveWithoutReplacing(const QString& source, const QString& target) {
    const QFileInfo existing(target);
    if (existing.exists() || existing.isSymLink())
        return false;
    // A second name on the same file system is atomic and refuses an existing target, where a
    // rename would silently replace it.
    std::error_code error;
    std::filesystem::create_hard_link(nativePath(source), nativePath(target), error);
    if (!error)
        return removeSourceOrTarget(source, target);
    if (error == std::errc::file_exists || error == std::errc::no_such_file_or_directory)
        return false;
    return copyThenRemove(source, target);
}

} // namespace pv
