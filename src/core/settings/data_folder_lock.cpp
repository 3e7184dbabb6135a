/*
 * Wraps a QLockFile kept in the data folder, so that only one client works there at a time. The
 * constructor fixes the lock path and turns off staleness by age. acquire tries once without
 * waiting and, when refused, builds its message through inUseText from the process, host and
 * program recorded in the lock. refusal() keeps the last acquire's message, which is cleared on
 * success.
 */
#include "core/settings/data_folder_lock.h"

#include "core/settings/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace pv {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("pv::DataFolderLock", text);
}

// The account a process of this computer runs under.
QString ownerOfProcess(qint64 pid) {
    // A process's /proc entry exists only while that process runs on this computer, so a gone
    // process or an unreadable entry gives "(unknown)".
    const QString owner = QFileInfo(QStringLiteral("/proc/%1").arg(pid)).owner();
    return owner.isEmpty() ? tr("(unknown)") : owner;
}

} // namespace

QString dataFolderLockPath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("parlevox.lock"));
}

DataFolderLock::DataFolderLock(const QString& dataFolder)
    : m_folder(dataFolder), m_lock(dataFolderLockPath(dataFolder)) {
    // The lock is held for the whole session: its age says nothing about whether it is stale.
    m_lock.setStaleLockTime(0);
}

bool DataFolderLock::acquire() {
    // tryLock(0) does not wait: a lock held elsewhere refuses at once. QLockFile removes and takes
    // over a stale lock left by a dead process on this host.
    if (m_lock.tryLock(0)) {
        // Like every file of the data folder: it names the user and the computer.
        makeFilePrivate(dataFolderLockPath(m_folder));
        m_refusal.clear();
        return true;
    }
    // LockFailedError means another process holds the lock. Any other error means the lock file
    // itself could not be made, for example because of permissions.
    if (m_lock.error() == QLockFile::LockFailedError) {
        m_refusal = inUseText();
    } else {
        m_refusal = tr("The data folder %1 cannot be used: its lock file %2 cannot be made.")
                        .arg(QDir::toNativeSeparators(m_folder),
                             QDir::toNativeSeparators(dataFolderLockPath(m_folder)));
    }
    return false;
}

QString DataFolderLock::inUseText() const {
    qint64 pid = 0;
    QString host;
    QString program;
    const QString folder = QDir::toNativeSeparators(m_folder);
    // When the lock's recorded details cannot be read, only the folder is named.
    if (!m_lock.getLockInfo(&pid, &host, &program))
        return tr("The data folder %1 is in use by another Parlevox Transcriptionist.").arg(folder);
    // An empty host is treated as this computer, so the process's owner is looked up locally
    // through /proc.
    if (host.isEmpty() || host == QSysInfo::machineHostName())
        return tr("The data folder %1 is in use by Parlevox Transcriptionist of the user %2 on "
                  "this computer (process %3).  Only one Parlevox Transcriptionist can work in a "
                  "data folder at a time.")
            .arg(folder, ownerOfProcess(pid))
            .arg(pid);
    // Only the other-computer text offers deleting the lock file, since a process there cannot be
    // checked from here.
    return tr("The data folder %1 is in use by Parlevox Transcriptionist on the computer %2 "
              "(process %3).  Only one Parlevox Transcriptionist can work in a data folder at a "
              "time.  If it no longer runs there, delete %4 and start again.")
        .arg(folder, host)
        .arg(pid)
        .arg(QDir::toNativeSeparators(dataFolderLockPath(m_folder)));
}

} // namespace pv
