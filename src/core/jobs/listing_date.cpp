/*
 * Parses the date texts of FTP listings into zoneless date-times held as UTC. parseListingDate
 * sends a leading month name to the Unix reader and everything else to the DOS reader. Each reader
 * gives an invalid QDateTime for any field it rejects. The Unix reader settles a missing year
 * against the caller's `now`, read at its wall-clock value through wallClock.
 */
#include "core/jobs/listing_date.h"

#include <QRegularExpression>
#include <QStringList>

namespace pv {

namespace {

const QString MonthNames = QStringLiteral("JanFebMarAprMayJunJulAugSepOctNovDec");
constexpr int FarPastDays = 1000;
constexpr int SecondsPerHour = 3600;
const QTime YearFormTime(12, 0);

// 1-12, or 0 when the text is no month name.
int monthNumber(const QString& name) {
    if (name.size() != 3)
        return 0;
    const qsizetype at = MonthNames.indexOf(name);
    // The match must start on a multiple of 3: "Mar" at 6 gives 3, while "anF" (inside "JanFeb")
    // at 1 gives 0.
    return at >= 0 && at % 3 == 0 ? int(at / 3) + 1 : 0;
}

// Two-digit years of DOS listings: 70-99 are the 1900s, 00-69 the 2000s.
int fullYear(const QString& digits) {
    const int year = digits.toInt();
    if (digits.size() > 2)
        return year;
    // Example: "25" gives 2025, "85" gives 1985; three or four digits are taken as written.
    return year < 70 ? 2000 + year : 1900 + year;
}

QTime dosTime(int hour, int minute, const QString& meridiem) {
    if (meridiem.isEmpty())
        return QTime(hour, minute);
    // With AM/PM only hours 1-12 are valid; hour % 12 turns 12AM into 0 and keeps 12PM at 12.
    if (hour < 1 || hour > 12)
        return {};
    const bool afternoon = meridiem.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
    // Example: 10:12PM gives 22:12.
    return QTime(hour % 12 + (afternoon ? 12 : 0), minute);
}

// The year a "month day time" entry belongs to: this year unless that date is still ahead.
int yearOfRecentDate(int month, int day, const QDate& today) {
    // Example: on July 24, "Dec 3" is still ahead, so it falls in last year; "Jul 24" itself is
    // this year.
    const bool ahead = month > today.month() || (month == today.month() && day > today.day());
    return ahead ? today.year() - 1 : today.year();
}

} // namespace

QDateTime wallClock(const QDateTime& dateTime) {
    if (dateTime.timeSpec() == Qt::UTC)
        return dateTime;
    // Keeps the clock reading and relabels it UTC without conversion, so 10:12 local stays 10:12.
    return QDateTime(dateTime.date(), dateTime.time(), Qt::UTC);
}

QDateTime ParseDosListingDate(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s*$)"));
    // Dashes become slashes so "07-24-25  10:12PM" fits the one pattern; \s* lets AM/PM follow the
    // minutes directly.
    const auto m = form.match(QString(text).replace(u'-', u'/'));
    if (!m.hasMatch())
        return {};
    // The first capture is the month, the second the day; a combination such as 02/30 gives an
    // invalid date and is rejected below.
    const QDate date(fullYear(m.captured(3)), m.captured(1).toInt(), m.captured(2).toInt());
    const QTime time = dosTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

QDateTime ParseUnixListingDate(const QString& text, const QDateTime& now) {
    // Fields rather than fixed columns: servers pad a one-digit day differently.
    const QStringList fields = text.simplified().split(u' ');
    if (fields.size() != 3)
        return {};
    const int month = monthNumber(fields[0]);
    bool dayRead = false;
    const int day = fields[1].toInt(&dayRead);
    if (month == 0 || !dayRead)
        return {};

    const QDateTime today = wallClock(now);
    QDate date;
    QTime time;
    if (fields[2].contains(u':')) {
        // "H:mm" takes "9:05" and "10:12"; a time with seconds does not parse and is rejected.
        time = QTime::fromString(fields[2], QStringLiteral("H:mm"));
        date = QDate(yearOfRecentDate(month, day, today.date()), month, day);
    } else {
        // Only 1-4 digits count as a year; "2024a" is rejected.
        static const QRegularExpression year(QStringLiteral(R"(^\d{1,4}$)"));
        if (!year.match(fields[2]).hasMatch())
            return {};
        date = QDate(fields[2].toInt(), month, day);
        time = YearFormTime;
    }
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime result(date, time, Qt::UTC);
    // Example: with now on 2025-07-24, "Jan 1 1990" lies more than 1000 days back and gives now; a
    // time-of-day entry always falls within the last year.
    return result.addDays(FarPastDays) < today ? today : result;
}

QDateTime parseListingDate(const QString& text, const QDateTime& now) {
    const QString head = text.left(3);
    // A DOS date starts with digits and never gets here; three letters found anywhere in
    // MonthNames, such as "anF", reach the Unix reader, whose monthNumber turns them down.
    if (head.size() == 3 && MonthNames.contains(head))
        return ParseUnixListingDate(text, now);
    return ParseDosListingDate(text);
}

QDateTime shiftedByTimeZone(const QDateTime& dateTime, int timeZoneHours) {
    // Widened before multiplying; example: -5 hours moves the date 18000 seconds back, with no
    // daylight-saving jump because it is UTC.
    return dateTime.addSecs(qint64(timeZoneHours) * SecondsPerHour);
}

QString unreadableDateReason(const QString& text) {
    return QStringLiteral("'%1' is not a valid date and time").arg(text);
}

} // namespace pv
