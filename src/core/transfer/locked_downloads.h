#pragma once
// Jobs this client has locked on the server for a download that has not ended. The lock (the
// voice file renamed to status L under the user's code) hides a job from everyone's "Download
// All New", so a download that is cancelled or fails gives the job its previous name back.
//
// A job is noted in the data folder before it is locked and forgotten once its download has
// ended either way. A session lost (or a client stopped) in between leaves it noted, and the
// next logon puts the previous name back, unless the job was stored here: the status
// synchronisation then gives the server file the local job's status.
//
// One line a job, UTF-8: server folder, lock name, previous name and the stored file's path
// relative to the data folder, separated by tabs.

#include <QString>

namespace pv {

class FtpFacade;

struct LockedDownload {
    QString folder;     // the server folder, such as "type3"
    QString lockName;   // the voice file's name while it is locked
    QString jobName;    // its name before the lock
    QString storedPath; // where the download stores it, such as "Type3/D …wav"
};

// False when the note cannot be written.
bool noteLockedDownload(const QString& dataFolder, const LockedDownload& job);
void forgetLockedDownload(const QString& dataFolder, const LockedDownload& job);

// Renames the lock back to the previous name; true when the name is back. The job is forgotten
// once that is done or the server no longer has the lock; otherwise it stays noted.
bool unlockDownload(FtpFacade& facade, const QString& dataFolder, const LockedDownload& job);

// Settles the jobs earlier sessions left locked; run after each logon, before the job-type
// folders are listed, so that they are listed under their previous names.
void UnlockLeftoverDownloads(FtpFacade& facade, const QString& dataFolder);

} // namespace pv
