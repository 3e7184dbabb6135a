// Any perm.dat: the records, the user's record and every rule read from it.

#include "core/jobs/permissions.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pv;
    const QString path = fuzz::inputFile(fuzz::bytes(data, size), QStringLiteral("perm.dat"));
    const QStringList records = readPermissionRecords(path);
    for (const QString& record : records) {
        fuzz::require(record.size() <= kPermissionRecordChars, "a record longer than 45");
        // Each read record is also looked up as the user record, by its first five characters and
        // the two at offset 35. An empty answer means no match, and the user checks are skipped.
        const QString user = findUserRecord(records, record.left(5), record.mid(35, 2));
        if (user.isEmpty())
            continue;
        // A record that is found must come back at the full record length, even when the one read
        // was shorter.
        fuzz::require(user.size() == kPermissionRecordChars, "a user record not padded to 45");
        fuzz::require(downloadLimit(user) >= 0, "a negative download limit");
        mayDownloadQaOrReview(user);
        for (int type : permittedJobTypes(user))
            fuzz::require(type > 0, "a permitted job type not above 0");
    }
    return 0;
}
