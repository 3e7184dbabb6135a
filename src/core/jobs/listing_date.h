#pragma once
// The date texts of a server folder listing, read as local date-times. The FTPS engine hands
// over the date as the server printed it: Unix "ls -l" form ("Jul 24 10:12", "Jul 24 2024") or
// DOS/IIS form ("07-24-25  10:12PM"). "Now" is a parameter so the year rules can be pinned.
// Every reader gives an invalid date-time for a text it cannot read.
//
// Listing dates are wall-clock readings without a zone, as the server printed them and as the
// server list shows them. They are held as UTC date-times: arithmetic on them then never moves
// across a daylight-saving change, and costs no time-zone look-up per entry.

#include <QDateTime>
#include <QString>

namespace pv {

// The same date and time of day as a zoneless wall-clock reading.
QDateTime wallClock(const QDateTime& dateTime);

// Month, day and year (two digits: 1970-2069) separated by "-" or "/", then the time of day on
// a 12-hour clock with AM/PM, or on a 24-hour clock without.
QDateTime ParseDosListingDate(const QString& text);

// Month name, day, and a time of day or a year (then at 12:00). A time of day falls in the
// current year, or the previous one when that date is still ahead of `now`. A date more than
// 1000 days before `now` gives `now` itself. `now` counts by its wall-clock reading.
QDateTime ParseUnixListingDate(const QString& text, const QDateTime& now);

// Picks the reader by the first three characters (a month name means the Unix form).
QDateTime parseListingDate(const QString& text, const QDateTime& now);

// A listing date moved by the `TimeZone` setting (hours).
QDateTime shiftedByTimeZone(const QDateTime& dateTime, int timeZoneHours);

// The reason given when a listing date cannot be read.
QString unreadableDateReason(const QString& text);

} // namespace pv
