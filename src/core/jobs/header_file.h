#pragma once
// The header file of a job: two lines, the thirteen field names and then the thirteen values,
// each in double quotation marks, separated by commas, ended by CR LF.

#include <QString>
#include <QStringList>
#include <optional>

namespace pv {

inline constexpr int HeaderFieldCount = 13;

// Account, ReportType, PatientFirstName, ... TransInitials, in file order.
QStringList headerFieldNames();

// Splits a line by the comma-text rule: commas separate values; a value in double quotation
// marks may hold commas and blanks and a doubled quotation mark stands for one; outside
// quotation marks a blank also ends a value.
QStringList splitCommaText(const QString& line);

// The thirteen values of a valid header (exactly two lines, the first beginning with a double
// quotation mark); missing values are empty, extra ones dropped. Nothing for a file that cannot
// be read or is not valid.
std::optional<QStringList> readHeaderValues(const QString& path);

// Headers are 8-bit Windows-1252 text both ways, as the service's tools read them; a value with
// a character outside it is refused where it is typed (fitsCodePage), and here too.
//
// Writes the header atomically (0600) with the first HeaderFieldCount values (missing ones
// empty); values lose their leading and trailing blanks, control characters inside them (line
// breaks, tabs, NUL) become blanks, and quotation marks inside them are doubled. Returns false
// (with a reason) when a value does not fit the code page or the file cannot be written.
bool writeHeaderFile(const QString& path, const QStringList& values, QString* error = nullptr);

} // namespace pv
