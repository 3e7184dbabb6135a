#pragma once
// The turnaround time of a job: from the end of its dictation day (or the voice file's date,
// when that is earlier) to the creation of its document, in whole seconds.

#include <QDateTime>
#include <QString>
#include <optional>

namespace pv {

// 23:59:59 local time on the day the job number names (month in positions 3-4, day in 5-6) in
// the year of the file date; nothing when those make no date in that year.
std::optional<QDateTime> dictationDayEnd(const QString& fileName, const QDateTime& fileDate);

// The earlier of the file date and the day end; the file date when there is no day end.
QDateTime turnaroundStart(const QString& fileName, const QDateTime& fileDate);

// Negative when the document is older than the start.
qint64 turnaroundSeconds(const QDateTime& start, const QDateTime& created);

} // namespace pv
