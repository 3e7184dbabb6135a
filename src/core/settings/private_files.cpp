#include "core/settings/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace pv {

namespace {

constexpr mode_t OwnerOnlyFolder = S_IRWXU;

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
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
    return QFile::setPermissions(path, OwnerOnlyFile);
}

bool openPrivate(QSaveFile& file) {
    return file.open(QIODevice::WriteOnly) && file.setPermissions(OwnerOnlyFile);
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
