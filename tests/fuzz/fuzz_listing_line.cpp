// One server listing line through every reader of LIST, MLSD and NLST answers and of listing
// dates, as each engine and the listing handler would meet it.

#include "core/ftp/ftp_list_entry.h"
#include "core/jobs/listing_date.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pv;
    const QByteArray line = fuzz::bytes(data, size);
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

    if (const auto entry = parseListLine(line)) {
        fuzz::require(entry->size >= 0, "a LIST entry with a negative size");
        listDateToUtc(entry->dateText, now);
        const QDateTime date = parseListingDate(entry->dateText, now);
        if (!date.isValid())
            unreadableDateReason(entry->dateText);
        else
            shiftedByTimeZone(date, 5);
    }
    if (const auto entry = parseMlsdLine(line))
        fuzz::require(!entry->name.isEmpty(), "an MLSD entry without a name");
    parseNameListLine(line);

    const QString text = QString::fromLatin1(line);
    ParseDosListingDate(text);
    ParseUnixListingDate(text, now);
    return 0;
}
