#pragma once
// A data folder is one client's at a time: two clients on one folder (another user's session on
// this computer, or another computer sharing the folder) would take each other's files. A client
// holds a lock file in its data folder for as long as it runs. A lock left behind by a client of
// this computer that no longer runs is stale and taken over; one of another computer cannot be
// checked from here and stands until it is removed by hand.

#include <QLockFile>
#include <QString>

namespace pv {

// The lock file's path in a data folder.
QString dataFolderLockPath(const QString& dataFolder);

class DataFolderLock {
public:
    explicit DataFolderLock(const QString& dataFolder);

    // True when this client now holds the folder; otherwise refusal() says who holds it, or why
    // the lock cannot be made.
    bool acquire();
    QString refusal() const { return m_refusal; }

private:
    QString inUseText() const;

    QString m_folder;
    QLockFile m_lock;
    QString m_refusal;
};

} // namespace pv
