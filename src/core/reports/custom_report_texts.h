#pragma once
// What the custom reports share: their file, the title of its failure, and the date lines.

#include <QDate>
#include <QString>

namespace pv {

inline const QString CustomReportFileName = QStringLiteral("report1.txt");
inline const QString CustomReportErrorTitle = QStringLiteral("Error2");

// "Beginning:  " / "Ending:     " and the date, after `indent` blanks.
QString beginningLine(int indent, const QDate& date);
QString endingLine(int indent, const QDate& date);

} // namespace pv
