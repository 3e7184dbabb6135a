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

// Writes the header atomically with the first HeaderFieldCount values (missing ones empty);
// values lose their leading and trailing blanks, line breaks inside them become blanks, and
// quotation marks inside them are doubled. Returns false (with a reason) when the file cannot be
// written.
bool writeHeaderFile(const QString& path, const QStringList& values, QString* error = nullptr);

} // namespace pv
