/*
 * Keeps one status-summary tab's group rows and serves the window's table model. The captions and
 * the column count depend on the tab, and text() maps a column to the caption, the name or one of
 * the three numbers. The sort column and direction are held in the table: sort() changes them, and
 * setRows() re-sorts fresh rows by them and clears the selection. Each of these ends with one
 * reset sent to every observer. The selection lives in the rows' selected flags, and
 * setSelectedRow() keeps at most one of them set.
 */
#include "core/reports/summary_table.h"

#include "core/jobs/job_name.h"
#include "core/settings/profile_value.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace pv {

namespace {

const QString JobsCaption = QStringLiteral("Number of Jobs");
const QString MinutesCaption = QStringLiteral("Minutes");
const QString PercentageCaption = QStringLiteral("Percentage");

// "type3" -> 3, "type12" -> 12: the number in characters 5-6.
int typeNumber(const QString& typeText) {
    return leadingDigitsValue(mid(typeText, 5, 2));
}

} // namespace

SummaryTable::SummaryTable(SummaryTab tab)
    : m_tab(tab), m_sortAscending(tab != SummaryTab::Status) {}

QString SummaryTable::tabCaption() const {
    switch (m_tab) {
    case SummaryTab::Status:
        return QStringLiteral("Status");
    case SummaryTab::JobType:
        return QStringLiteral("Job Type");
    case SummaryTab::Dictator:
        return QStringLiteral("Dictator");
    case SummaryTab::Transcriptionist:
        return QStringLiteral("Transcriptionist");
    case SummaryTab::Location:
        return QStringLiteral("Location");
    }
    return {};
}

QStringList SummaryTable::columnCaptions() const {
    QStringList first;
    switch (m_tab) {
    case SummaryTab::Status:
        first = {QStringLiteral("Flag"), QStringLiteral("Status")};
        break;
    case SummaryTab::JobType:
        first = {QStringLiteral("Job Type")};
        break;
    case SummaryTab::Dictator:
        first = {QStringLiteral("User ID"), QStringLiteral("Dictator")};
        break;
    case SummaryTab::Transcriptionist:
        first = {QStringLiteral("User ID"), QStringLiteral("Transcriptionist")};
        break;
    case SummaryTab::Location:
        first = {QStringLiteral("Location")};
        break;
    }
    return first + QStringList{JobsCaption, MinutesCaption, PercentageCaption};
}

bool SummaryTable::hasNameColumn() const {
    return m_tab == SummaryTab::Status || m_tab == SummaryTab::Dictator ||
           m_tab == SummaryTab::Transcriptionist;
}

bool SummaryTable::isNumberColumn(int column) const {
    // With a name column the numbers are columns 2-4, otherwise 1-3; columnCount() bounds the top
    // end.
    return column >= (hasNameColumn() ? 2 : 1) && column < columnCount();
}

QString SummaryTable::text(int row, int column) const {
    if (row < 0 || row >= count())
        return {};
    const SummaryRow& r = m_rows[size_t(row)];
    // On tabs without a name, column 1 is already the job count, so only tabs with a name ever
    // return r.name.
    const int firstNumber = hasNameColumn() ? 2 : 1;
    if (column == 0)
        return r.caption;
    if (column < firstNumber)
        return r.name;
    switch (column - firstNumber) {
    case 0:
        return QString::number(r.jobs);
    case 1:
        return QString::number(r.minutes);
    case 2:
        return QString::number(r.percentage);
    default:
        return {};
    }
}

void SummaryTable::sort(int column, bool ascending) {
    // An out-of-range column leaves the rows and the recorded sort state untouched and sends no
    // reset.
    if (column < 0 || column >= columnCount())
        return;
    m_sortColumn = column;
    m_sortAscending = ascending;
    sortRows();
    notify([](SummaryTableObserver& o) { o.summaryRowsReset(); });
}

void SummaryTable::setRows(std::vector<SummaryRow> rows) {
    m_rows = std::move(rows);
    // An index into the old rows means nothing for the new ones, so any old selection is dropped
    // before sorting.
    for (SummaryRow& row : m_rows)
        row.selected = false;
    sortRows();
    notify([](SummaryTableObserver& o) { o.summaryRowsReset(); });
}

// Integers for the number columns, the type number for the Job Type captions, otherwise the
// texts by the locale's case-sensitive comparison. Equal rows keep their order.
void SummaryTable::sortRows() {
    const int column = m_sortColumn;
    const bool ascending = m_sortAscending;
    auto ordered = [ascending](auto a, auto b) { return ascending ? a < b : b < a; };
    if (isNumberColumn(column)) {
        // For example, column 3 on the Dictator tab gives field 1, the minutes; on the Job Type
        // tab it gives field 2, the percentage.
        const int field = column - (hasNameColumn() ? 2 : 1);
        auto number = [field](const SummaryRow& r) {
            return field == 0 ? r.jobs : field == 1 ? r.minutes : r.percentage;
        };
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [&](const SummaryRow& a, const SummaryRow& b) {
                             return ordered(number(a), number(b));
                         });
    } else if (m_tab == SummaryTab::JobType) {
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [&](const SummaryRow& a, const SummaryRow& b) {
                             // Comparing the type numbers rather than the texts puts type2 before
                             // type10.
                             return ordered(typeNumber(a.caption), typeNumber(b.caption));
                         });
    } else {
        QCollator collator{QLocale::system()};
        collator.setCaseSensitivity(Qt::CaseSensitive);
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [&](const SummaryRow& a, const SummaryRow& b) {
                             const int order = collator.compare(column == 0 ? a.caption : a.name,
                                                                column == 0 ? b.caption : b.name);
                             // compare() gives a negative, zero or positive result; ascending puts
                             // a first when the result is negative, descending when it is
                             // positive, and ties stay where they are.
                             return ordered(order, 0);
                         });
    }
}

int SummaryTable::selectedRow() const {
    const auto selected =
        std::find_if(m_rows.begin(), m_rows.end(), [](const SummaryRow& r) { return r.selected; });
    return selected == m_rows.end() ? -1 : int(selected - m_rows.begin());
}

void SummaryTable::setSelectedRow(int row) {
    // Any value below -1 counts as -1, which clears every flag; an index past the end, or the row
    // already selected, changes nothing and sends no reset.
    row = std::max(row, -1);
    if (row == selectedRow() || row >= count())
        return;
    for (int index = 0; index < count(); ++index)
        m_rows[size_t(index)].selected = index == row;
}

void SummaryTable::addObserver(SummaryTableObserver* observer) {
    m_observers.push_back(observer);
}

void SummaryTable::removeObserver(SummaryTableObserver* observer) {
    std::erase(m_observers, observer);
}

void SortStatusList(SummaryTable& list, bool ascending, int column) {
    list.sort(column, ascending);
}

} // namespace pv
