#include "core/settings/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {

namespace {

constexpr mode_t OwnerOnlyFolder = S_IRWXU;
constexpr mode_t OwnerOnlyFileMode = S_IRUSR | S_IWUSR;

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// Removes a symbolic link found at the path (never what it points to), so that the file written
// next takes its place. False only when a link is there and cannot be removed.
bool removeLinkAt(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return true;
    return ::unlink(native.constData()) == 0;
}

} // namespace

bool makePrivateFolder(const QString& path, QString* error) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString partial;
    for (const QString& part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        partial += u'/' + part;
        const QFileInfo info(partial);
        if (info.isDir())
            continue;
        if (info.exists()) {
            setError(error, QStringLiteral("%1 is not a folder").arg(partial));
            return false;
        }
        const QByteArray native = QFile::encodeName(partial);
        // The mode given to mkdir passes through the umask; chmod makes it exact.
        if ((::mkdir(native.constData(), OwnerOnlyFolder) != 0 && errno != EEXIST) ||
            ::chmod(native.constData(), OwnerOnlyFolder) != 0) {
            setError(error, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    return true;
}

bool makeFilePrivate(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // The mode is changed through the file's own handle: O_NOFOLLOW refuses a link.
    const int handle =
        ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) {
        // A file of ours that its owner may not read still takes the mode; a link never does.
        struct stat info {};
        return errno == EACCES && ::lstat(native.constData(), &info) == 0 &&
               !S_ISLNK(info.st_mode) && ::chmod(native.constData(), OwnerOnlyFileMode) == 0;
    }
    const bool changed = ::fchmod(handle, OwnerOnlyFileMode) == 0;
    ::close(handle);
    return changed;
}

bool openPrivateFile(QFile& file, QIODevice::OpenMode mode) {
    if (!removeLinkAt(file.fileName()))
        return false;
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    else if (mode & QIODevice::Truncate)
        flags |= O_TRUNC;
    const int handle =
        ::open(QFile::encodeName(file.fileName()).constData(), flags, OwnerOnlyFileMode);
    if (handle < 0)
        return false;
    if (::fchmod(handle, OwnerOnlyFileMode) == 0 &&
        file.open(handle, mode | QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(handle);
    return false;
}

bool openPrivate(QSaveFile& file) {
    return removeLinkAt(file.fileName()) && file.open(QIODevice::WriteOnly) &&
           file.setPermissions(OwnerOnlyFile);
}

bool commitWhole(QSaveFile& file) {
    // A short write keeps the rest in the buffer and gives no reason; writing the rest again
    // either completes the file or gives the reason (a full disk, say). A file never committed
    // is discarded when the QSaveFile goes.
    if (!file.flush() && !file.flush())
        return false;
    return file.commit();
}

bool savePrivateFile(const QString& path, const QByteArray& content, QString* error) {
    QSaveFile file(path);
    if (openPrivate(file) && file.write(content) == content.size() && commitWhole(file))
        return true;
    setError(error, file.errorString());
    return false;
}

bool copyPrivate(const QString& source, const QString& target) {
    return QFile::copy(source, target) && makeFilePrivate(target);
}

} // namespace pv
