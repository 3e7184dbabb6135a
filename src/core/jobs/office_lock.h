#pragma once
// LibreOffice's lock file beside a document it has open for editing (".~lock.NAME#", holding
// "name,user,host,date,profile URL;"). It is what says a document is open: the editor's process
// outlives its documents. A killed editor leaves its lock behind; a lock made on this host by a
// profile no running office uses is stale, and the document counts as closed.

#include <QString>
#include <optional>

namespace pv {

struct OfficeLock {
    QString user;
    QString host;
    QString profileUrl;
};

QString officeLockPath(const QString& document);
std::optional<OfficeLock> readOfficeLock(const QString& document);
bool isOfficeLockStale(const OfficeLock& lock);
// A lock that is there and not stale.
bool isOpenInOffice(const QString& document);

// What the user is told when a document open for editing cannot be deleted, renamed or
// replaced: the editor would write its copy back, or lose the user's edits.
QString documentInUseText(const QString& document);

} // namespace pv
