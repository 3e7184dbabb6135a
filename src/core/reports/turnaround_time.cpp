/*
 * Works out a job's turnaround from its name and its voice file's date. dictationDayEnd reads a
 * month and a day from the name and places 23:59:59 of that day in the file date's year.
 * turnaroundStart keeps the earlier of that time and the file date, and turnaroundSeconds counts
 * from there to the document's creation.
 */
#include "core/reports/turnaround_time.h"

#include "core/jobs/job_name.h"

namespace pv {

namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Two digits 0-9 and nothing else (no sign, no blank).
std::optional<int> twoDigits(const QString& text) {
    if (text.size() != 2 || !isAsciiDigit(text[0]) || !isAsciiDigit(text[1]))
        return std::nullopt;
    return text.toInt();
}

} // namespace

std::optional<QDateTime> dictationDayEnd(const QString& fileName, const QDateTime& fileDate) {
    const std::optional<int> month = twoDigits(mid(fileName, 3, 2));
    const std::optional<int> day = twoDigits(mid(fileName, 5, 2));
    if (!month || !day || !fileDate.isValid())
        return std::nullopt;
    // The year comes from the file, so a late-December day in the name with a January file date
    // gives a day end after the file date, and turnaroundStart then uses the file date.
    const QDate date(fileDate.date().year(), *month, *day);
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(23, 59, 59));
}

QDateTime turnaroundStart(const QString& fileName, const QDateTime& fileDate) {
    const std::optional<QDateTime> dayEnd = dictationDayEnd(fileName, fileDate);
    return dayEnd && *dayEnd < fileDate ? *dayEnd : fileDate;
}

qint64 turnaroundSeconds(const QDateTime& start, const QDateTime& created) {
    return start.secsTo(created);
}

} // namespace pv
