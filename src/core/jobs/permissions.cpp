/*
 * Reads the administrator's permission records from perm.dat and the fields inside them. The
 * records are the values of keys U0, U1, … of the Startup section; the fields are read by fixed
 * 1-based positions. At connect, LoadPermissions fetches enc.prm and ApplyDownloadedPermissions
 * decrypts it into perm.dat, rereads the list and stores the user's record. Both fill the shared
 * Permissions state, list and userRecord.
 */
#include "core/jobs/permissions.h"

#include "core/settings/ini_file.h"
#include "core/settings/profile_value.h"
#include "core/ui/user_interface.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace pv {

namespace {

const QString kSection = QStringLiteral("Startup");
// The value a missing key reads as; a record equal to it ends the list as well.
const QString kMissingKey = QStringLiteral("12345Abcdefghijklmnopqrstuvwxy01010100000000N");
constexpr int kMaxRecords = 10000;

// 1-based positions and widths of the record's fields.
struct Field {
    int position;
    int width;
};
constexpr Field kUserCode{1, 5};
constexpr Field kName{6, 25};
constexpr Field kDownloadLimit{33, 2};
constexpr Field kRole{35, 2};
constexpr Field kQaReviewRight{45, 1};
// Five job type fields, in the order permittedJobTypes reports them.
constexpr Field kJobTypes[] = {{31, 2}, {37, 2}, {39, 2}, {41, 2}, {43, 2}};

QString field(const QString& record, Field f) {
    // Converts the 1-based position to 0-based and pads with spaces, so a short record still gives
    // a field of full width; a 40-character record gives " " for the QA and review right.
    return record.mid(f.position - 1, f.width).leftJustified(f.width, u' ');
}

// Keys as the profile functions look them up: without regard to case, the first one counts.
QHash<QString, QString> sectionValues(const QString& iniPath, const QString& section) {
    QHash<QString, QString> values;
    for (const auto& [key, value] : IniFile(iniPath).entries(section)) {
        const QString folded = key.toCaseFolded();
        if (!values.contains(folded))
            values.insert(folded, value);
    }
    return values;
}

} // namespace

QStringList readPermissionRecords(const QString& permDatPath) {
    // One pass over the file: looking every key up on its own is quadratic in the users.
    const QHash<QString, QString> values = sectionValues(permDatPath, kSection);
    QStringList records;
    // Stops at the first missing key, so a gap (U0, U1, U3) gives two records. At most 10000 are
    // read.
    for (int n = 0; n < kMaxRecords; ++n) {
        const QString record =
            values.value(QStringLiteral("U%1").arg(n).toCaseFolded(), kMissingKey)
                .left(kPermissionRecordChars);
        if (record == kMissingKey)
            break;
        records << record;
    }
    return records;
}

void ReadPermissionList(Permissions& permissions, const QString& permDatPath) {
    permissions.list = readPermissionRecords(permDatPath);
    permissions.userRecord.clear();
}

QString findUserRecord(const QStringList& records, const QString& userCode, const QString& role) {
    // The code is padded to five characters, so "AB" is compared as "AB   ".
    const QString code = field(userCode, kUserCode);
    QString found;
    for (const QString& record : records) {
        const QString padded = record.leftJustified(kPermissionRecordChars, u' ');
        // The loop does not stop at a match, so the last matching record wins.
        if (field(padded, kUserCode) == code && field(padded, kRole) == role)
            found = padded;
    }
    return found;
}

QStringList recordNamesWithRole(const QStringList& records, const QString& role) {
    QStringList names;
    for (const QString& record : records)
        if (field(record, kRole) == role)
            names.append(field(record, kName).trimmed());
    return names;
}

int downloadLimit(const QString& userRecord) {
    return leadingDigitsValue(field(userRecord, kDownloadLimit));
}

bool mayDownloadQaOrReview(const QString& userRecord) {
    return field(userRecord, kQaReviewRight) == QLatin1String("Y");
}

QList<int> permittedJobTypes(const QString& userRecord) {
    QList<int> types;
    for (const Field f : kJobTypes) {
        // Fields whose value is not above 0 are left out.
        if (const int type = leadingDigitsValue(field(userRecord, f)); type > 0)
            types << type;
    }
    return types;
}

CipherResult DecryptPermissionFile(const QString& encPath, const QString& permDatPath,
                                   const QString& permFileKey) {
    return decryptFileWithPassword(encPath, permDatPath, permFileKey);
}

PermissionResult ApplyDownloadedPermissions(Permissions& permissions, const QString& encPath,
                                            const QString& permDatPath, const QString& permFileKey,
                                            const QString& userCode, const QString& role,
                                            UserInterface& ui) {
    ui.processEvents();
    const CipherResult decrypted = DecryptPermissionFile(encPath, permDatPath, permFileKey);
    // A perm.dat that cannot be replaced is the data folder's fault, not the administrator's:
    // the old file stays and the connect goes on as without a permission file.
    if (decrypted.outputFailed) {
        // A failed write keeps the old list; only the user's record is cleared.
        permissions.userRecord.clear();
        ui.showMessage(QStringLiteral("Parlevox"),
                       QStringLiteral("The permissions could not be stored in %1 (%2).  Check "
                                      "that the data folder can be written.")
                           .arg(QDir::toNativeSeparators(permDatPath), decrypted.error),
                       MessageIcon::Warning);
        return PermissionResult::DownloadFailed;
    }
    if (!decrypted.ok()) {
        ui.showMessage(QStringLiteral("Parlevox Error"),
                       QStringLiteral("Error reading permissions.  Contact the administrator to "
                                      "check permissions."),
                       MessageIcon::Warning);
        return PermissionResult::DecryptFailed;
    }
    // The list is reread only after a successful decrypt.
    permissions.list = readPermissionRecords(permDatPath);
    const QString record = findUserRecord(permissions.list, userCode, role);
    if (record.isEmpty())
        return PermissionResult::NoRecord;
    permissions.userRecord = record;
    ui.setStatusPanel(StatusPanel::Ftp, QStringLiteral("User ") + userCode +
                                            QStringLiteral(" validated, permissions set"));
    return PermissionResult::Found;
}

PermissionResult
LoadPermissions(Permissions& permissions, const QString& dataFolder, const QString& permFileKey,
                const QString& userCode, const QString& role, UserInterface& ui,
                const std::function<bool(const QString& localPath)>& downloadEncPrm) {
    const QDir folder(dataFolder);
    const QString encPath = folder.filePath(QStringLiteral("enc.prm"));
    // Any enc.prm from before is deleted first, so only this download's file can be decrypted.
    QFile::remove(encPath);
    if (!downloadEncPrm(encPath)) {
        permissions.userRecord.clear();
        return PermissionResult::DownloadFailed;
    }
    return ApplyDownloadedPermissions(permissions, encPath,
                                      folder.filePath(QStringLiteral("perm.dat")), permFileKey,
                                      userCode, role, ui);
}

} // namespace pv
