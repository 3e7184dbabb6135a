#pragma once
// A small tmpfs of a given size mounted on a temporary folder for one test, which can be turned
// read-only or filled up to a chosen free space. Mounting needs root; without it available() is
// false and why() says so, and the test skips with that reason.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <sys/statvfs.h>
#include <unistd.h>

namespace pv::test {

class SmallFileSystem {
public:
    explicit SmallFileSystem(qint64 bytes) {
        if (geteuid() != 0) {
            m_why = QStringLiteral("mounting a size-limited tmpfs needs root; run the suite as "
                                   "root to include this test");
            return;
        }
        const QString error =
            run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=%1,mode=0700").arg(bytes), QStringLiteral("tmpfs"),
                 m_mountPoint.path()});
        if (!error.isEmpty())
            m_why = QStringLiteral("cannot mount a tmpfs here: ") + error;
        m_mounted = error.isEmpty();
    }
    ~SmallFileSystem() {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"),
                              {QStringLiteral("-l"), m_mountPoint.path()});
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool available() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_mountPoint.path(); }

    // Empty on success, else mount's complaint.
    QString setReadOnly(bool readOnly) {
        return run({QStringLiteral("-o"),
                    readOnly ? QStringLiteral("remount,ro") : QStringLiteral("remount,rw"),
                    m_mountPoint.path()});
    }

    // Fills the file system with one file until only `freeBytes` stay free (tmpfs counts whole
    // pages, so a multiple of 4096 is exact); false when that much is not free now.
    bool fillLeaving(qint64 freeBytes) {
        struct statvfs counts {};
        if (statvfs(QFile::encodeName(path()).constData(), &counts) != 0)
            return false;
        qint64 filler = qint64(counts.f_bavail) * qint64(counts.f_frsize) - freeBytes;
        QFile file(fillerPath());
        if (filler < 0 || !file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const QByteArray chunk(64 * 1024, '\0');
        for (; filler > 0; filler -= chunk.size())
            if (file.write(chunk.constData(), std::min<qint64>(filler, chunk.size())) < 0)
                return false;
        return file.flush();
    }
    // Gives the room taken by fillLeaving() back.
    void unfill() { QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return QDir(path()).filePath(QStringLiteral("filler")); }

    static QString run(const QStringList& arguments) {
        QProcess mount;
        mount.start(QStringLiteral("mount"), arguments);
        if (!mount.waitForFinished(10000))
            return QStringLiteral("mount did not finish");
        if (mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
            return QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
        return {};
    }

    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
    QString m_why;
};

// Makes a T whose QTemporaryDir (a data folder) lies under `parent`: QTemporaryDir follows
// TMPDIR, which points there while T is made.
template <typename T> std::unique_ptr<T> makeUnder(const QString& parent) {
    const QByteArray old = qgetenv("TMPDIR");
    qputenv("TMPDIR", parent.toLocal8Bit());
    auto made = std::make_unique<T>();
    if (old.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", old);
    return made;
}

} // namespace pv::test
