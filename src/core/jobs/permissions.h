#pragma once
// The administrator's permissions: the records of perm.dat (decrypted from enc.prm), the
// user's own record, and the rules other commands read from it.
//
// A record is 45 characters; the positions named below are 1-based as the administrator's
// layout gives them: 1-5 user code, 6-30 name, 31-32 job type 1, 33-34 download limit,
// 35-36 role, 37-44 job types 2 to 5, 45 the QA and review right.

#include "core/jobs/file_cipher.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace pv {

class UserInterface;

inline constexpr int kPermissionRecordChars = 45;
inline const QString kTranscriptionistRole = QStringLiteral("00");

// Owned by the main window for the program's life.
struct Permissions {
    QStringList list;   // the records of perm.dat in key order
    QString userRecord; // the user's record, padded to 45 characters; empty when there is none
};

// What LoadPermissions gives. DecryptFailed has been shown to the user already; the caller
// ends the program.
enum class PermissionResult : int {
    Found = 0,
    NoRecord = -1,
    DownloadFailed = -2,
    DecryptFailed = -3,
};

// Keys U0, U1, ... of section Startup, each cut to 45 characters, up to the first missing key.
QStringList readPermissionRecords(const QString& permDatPath);

// Start-up: the list from the perm.dat of the previous run; the user's record stays empty.
void ReadPermissionList(Permissions& permissions, const QString& permDatPath);

// The last record whose code and role match, padded to 45 characters; empty when none does.
QString findUserRecord(const QStringList& records, const QString& userCode, const QString& role);

// The names (trimmed) of the records with this role, in list order.
QStringList recordNamesWithRole(const QStringList& records, const QString& role);

// The most jobs with status D the user may hold locally; 0 for no limit (or no record).
int downloadLimit(const QString& userRecord);
// Whether the user may take jobs with status Q or R; never without a record.
bool mayDownloadQaOrReview(const QString& userRecord);
// The permitted job types above 0, in field order.
QList<int> permittedJobTypes(const QString& userRecord);

CipherResult DecryptPermissionFile(const QString& encPath, const QString& permDatPath,
                                   const QString& permFileKey);

// Everything after enc.prm has been fetched: decrypt it into perm.dat, reread the list, find
// the user's record and say so in the status bar. A perm.dat that cannot be written is shown
// and gives DownloadFailed (the old file and list stay, the user's record is cleared).
PermissionResult ApplyDownloadedPermissions(Permissions& permissions, const QString& encPath,
                                            const QString& permDatPath, const QString& permFileKey,
                                            const QString& userCode, const QString& role,
                                            UserInterface& ui);

// The connect-time refresh. downloadEncPrm fetches the server's enc.prm into the given local
// path and tells whether it succeeded.
PermissionResult
LoadPermissions(Permissions& permissions, const QString& dataFolder, const QString& permFileKey,
                const QString& userCode, const QString& role, UserInterface& ui,
                const std::function<bool(const QString& localPath)>& downloadEncPrm);

} // namespace pv
