#pragma once
// A small tmpfs of a given size mounted on a temporary folder for one test, which can be turned
// read-only. Mounting needs root; without it available() is false and why() says so, and the
// test skips with that reason.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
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

private:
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

} // namespace pv::test
