#pragma once
// Dates and numbers as the job lists, the status bars and the reports show them, in the
// system's locale. Reading a date back (sorting, reports) goes through the same formats, so a
// text this module wrote always parses.

#include <QDateTime>
#include <QString>

namespace pv {

// Short date and long time; a value of exactly midnight shows the date alone.
QString formatDateTime(const QDateTime& dateTime);
// Reads a text of formatDateTime back; an invalid date-time when it is not one.
QDateTime parseDateTime(const QString& text);
// The date alone, in the short date format of formatDateTime.
QString formatShortDate(const QDate& date);
// That short date format, for a date picker to show dates alike ("M/d/yyyy").
QString shortDatePattern();

// A whole number (rounded) with thousands separators: 1,234,567.
QString formatWholeNumber(double value);
// A number with a fixed count of decimals and no thousands separators: 20.07.
QString formatDecimal(double value, int decimals);
// A number with thousands separators and a fixed count of decimals, rounded to at most eight
// significant digits (the reports' totals): 12,345.68; 123,456,790.
QString formatThousands(double value, int decimals);

} // namespace pv
