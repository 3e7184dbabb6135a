/*
 * Carries out commands on a whole JobList. Each sort builds a row comparison from the column (type
 * number, kilobytes, date or collated text), with the file name as tie-break, and hands it to the
 * list, which keeps it with the sort state. The selection commands read each row's Size and
 * FileName texts: they either total kilobytes and dictation minutes into three status panels, or
 * pick rows by their status letter. The attachment commands read from or clear a
 * ServerAttachmentList.
 */
#include "core/jobs/job_list_commands.h"

#include "core/jobs/display_format.h"
#include "core/jobs/extension_rules.h"
#include "core/jobs/job_name.h"
#include "core/ui/job_columns.h"
#include "core/ui/product_texts.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <limits>

namespace pv {

namespace {

using RowLess = std::function<bool(const JobRow&, const JobRow&)>;

// The "Size" text is kilobytes followed by "KB"; a row without one counts nothing.
qint64 sizeKilobytes(const JobRow& row) {
    QString number = row.texts.value(ColSize);
    number.chop(2);
    // An empty or unparsable number gives 0, and the cast cuts a fraction toward zero, so "12KB"
    // counts 12.
    return qint64(QLocale::system().toDouble(number.trimmed()));
}

// "type3" -> 3, "type12" -> 12: the number in characters 5-6.
int typeNumber(const JobRow& row) {
    // mid counts from 1; a text with no number there gives 0.
    return mid(row.texts.value(ColType), 5, 2).toInt();
}

RowLess textLess(int column) {
    // A shared pointer lets every copy of the returned function use one collator instead of each
    // holding its own.
    auto collator = std::make_shared<QCollator>(QLocale::system());
    collator->setCaseSensitivity(Qt::CaseSensitive);
    return [collator, column](const JobRow& a, const JobRow& b) {
        return collator->compare(a.texts.value(column), b.texts.value(column)) < 0;
    };
}

// Reading a date text back is slow, and so is comparing two local times (each goes through the
// time zone again): each distinct text is read once, when first compared, into milliseconds
// since the epoch (the list keeps the comparison for rows added later). A text that is no date
// sorts first, as an invalid time does.
RowLess dateLess(int column) {
    // The cache lives as long as the returned comparison and only grows; an invalid date maps to
    // the smallest qint64, below any valid time.
    auto times = std::make_shared<QHash<QString, qint64>>();
    const auto timeOf = [times](const QString& text) {
        auto found = times->constFind(text);
        if (found == times->constEnd()) {
            const QDateTime time = parseDateTime(text);
            found = times->insert(text, time.isValid() ? time.toMSecsSinceEpoch()
                                                       : std::numeric_limits<qint64>::min());
        }
        return *found;
    };
    return [timeOf, column](const JobRow& a, const JobRow& b) {
        return timeOf(a.texts.value(column)) < timeOf(b.texts.value(column));
    };
}

RowLess keyLess(int column) {
    switch (column) {
    case ColType:
        return [](const JobRow& a, const JobRow& b) { return typeNumber(a) < typeNumber(b); };
    case ColSize:
    case ColLength:
        return [](const JobRow& a, const JobRow& b) { return sizeKilobytes(a) < sizeKilobytes(b); };
    case ColDateModified:
    case ColDateCreated:
        return dateLess(column);
    default:
        return textLess(column);
    }
}

// Rows with equal keys are ordered by name, so they stand the same way after every refresh.
RowLess columnLess(int column) {
    RowLess key = keyLess(column);
    if (column == ColFileName)
        return key;
    // This keeps a strict weak order, because the name decides only when neither key is less: two
    // rows of "12KB" fall back to name order. ColFileName already compares names and needs no
    // tie-break.
    return [key, name = textLess(ColFileName)](const JobRow& a, const JobRow& b) {
        if (key(a, b))
            return true;
        return !key(b, a) && name(a, b);
    };
}

bool hasStatus(const JobRow& row, QStringView letters) {
    const QString name = row.texts.value(ColFileName);
    // The first character of the file name is the status letter; an empty name has none and
    // matches nothing.
    return !name.isEmpty() && letters.contains(name.front());
}

} // namespace

void SortList(JobList& list, bool ascending, int column) {
    // A column outside the list's range leaves both the order and the sort state unchanged.
    if (column < 0 || column >= list.columnCount())
        return;
    list.sortRows(column, ascending, columnLess(column));
}

void SetSortState(JobList& list, bool ascending, int column) {
    if (column < 0 || column >= list.columnCount())
        return;
    list.setSortState(column, ascending, columnLess(column));
}

void ShowSelectionSummary(const JobList& list, const Settings& settings, UserInterface& ui) {
    qint64 kilobytes = 0;
    double minutes = 0;
    for (int index : list.selectedRows()) {
        const JobRow& row = list.row(index);
        const qint64 size = sizeKilobytes(row);
        kilobytes += size;
        // Every selected row adds its kilobytes, but adds minutes only where its extension has a
        // positive rate: 300 KB at 60 KB a minute adds 5 minutes.
        const int rate = sizeRateKbPerMinute(fileExtension(row.texts.value(ColFileName)), settings);
        if (rate > 0)
            minutes += double(size) / rate;
    }
    ui.setStatusPanel(StatusPanel::Jobs,
                      QString::number(list.selectedCount()) + QStringLiteral(" job(s) selected (") +
                          QString::number(list.count()) + QStringLiteral(" Total)"));
    ui.setStatusPanel(StatusPanel::Size, QStringLiteral("File Size:  ") +
                                             formatWholeNumber(double(kilobytes)) +
                                             QStringLiteral("KB"));
    ui.setStatusPanel(StatusPanel::Length, QStringLiteral("Job Time:  ") +
                                               formatWholeNumber(minutes) + QStringLiteral("min"));
}

void SelectAllJobs(JobList* focusedList, const Settings& settings, UserInterface& ui) {
    if (!focusedList)
        return;
    focusedList->setAllSelected(true);
    ShowSelectionSummary(*focusedList, settings, ui);
}

void SelectNewJobs(JobList& list, JobListKind kind) {
    if (kind == JobListKind::Server)
        SortList(list, false, ColStatus);
    const QString newLetters =
        kind == JobListKind::Server ? QStringLiteral("NS") : QStringLiteral("AM");
    // Clearing first leaves exactly the rows with a new-status letter selected.
    list.setAllSelected(false);
    for (int index = 0; index < list.count(); ++index)
        if (hasStatus(list.row(index), newLetters))
            list.setSelected(index, true);
}

void ShowServerAttachments(const JobList& serverList, const ServerAttachmentList& attachments,
                           const Settings& settings, UserInterface& ui) {
    const std::vector<int> selected = serverList.selectedRows();
    if (selected.empty()) {
        ui.showMessage(ShortProductName, QStringLiteral("No jobs have been selected."),
                       MessageIcon::Information);
        return;
    }
    // Only the first selected row is looked up, however many are selected.
    const JobRow& row = serverList.row(selected.front());
    QString names;
    for (const AttachListItem& item : attachments.jobAttachments(
             row.texts.value(ColFileName), row.texts.value(ColType), settings.Host))
        names += item.fileName + QLatin1Char('\n');
    // Each name ends in a line break, so an empty string means no names were found.
    if (names.isEmpty())
        ui.showMessage(ShortProductName, QStringLiteral("No attachment found."),
                       MessageIcon::Information);
    else
        ui.showMessage(QStringLiteral("Attachment(s) Found"), names, MessageIcon::None);
}

void ClearServerAttachments(ServerAttachmentList& attachments) {
    attachments.clear();
}

} // namespace pv
