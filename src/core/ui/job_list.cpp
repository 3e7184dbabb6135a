/*
 * Holds the rows of one job list and tells the registered observers about each change: reset,
 * inserted, removed or changed rows, selection and header. It also tracks whether the rows still
 * stand in the order of the last sort (m_inSortOrder), and header notices report changes to it.
 * sortRows and setSortState set the comparator; setRows, appendRow, appendRows, setRow and setText
 * then check only the rows they touched against it. Methods that take a row index ignore one that
 * is out of range.
 */
#include "core/ui/job_list.h"

#include <algorithm>

namespace pv {

JobList::JobList(QStringList columnCaptions) : m_captions(std::move(columnCaptions)) {}

void JobList::setColumnCaption(int column, const QString& caption) {
    if (column < 0 || column >= columnCount())
        return;
    m_captions[column] = caption;
    notify([](JobListObserver& o) { o.jobHeaderChanged(); });
}

int JobList::columnIndex(const QString& caption) const {
    // Returns -1 when no column has that caption.
    return int(m_captions.indexOf(caption));
}

QString JobList::text(int row, int column) const {
    if (row < 0 || row >= count())
        return {};
    return m_rows[size_t(row)].texts.value(column);
}

void JobList::setRows(std::vector<JobRow> rows) {
    m_rows = std::move(rows);
    notify([](JobListObserver& o) { o.jobListReset(); });
    // New rows as a whole: in order or not, whatever the old ones were.
    const bool wasInOrder = m_inSortOrder;
    // An empty list counts as ordered only when a comparator is set, because rangeOrdered then
    // checks no pairs.
    m_inSortOrder = rangeOrdered(0, count() - 1);
    if (m_inSortOrder != wasInOrder)
        notify([](JobListObserver& o) { o.jobHeaderChanged(); });
}

int JobList::appendRow(JobRow row) {
    m_rows.push_back(std::move(row));
    const int index = count() - 1;
    notify([index](JobListObserver& o) { o.jobRowsInserted(index, index); });
    // Only the new row and the row before it are compared; for the first row, index - 1 is -1 and
    // rangeOrdered clamps it.
    checkOrder(index - 1, index);
    return index;
}

void JobList::appendRows(std::vector<JobRow> rows) {
    if (rows.empty())
        return;
    const int first = count();
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    const int last = count() - 1;
    notify([first, last](JobListObserver& o) { o.jobRowsInserted(first, last); });
    checkOrder(first - 1, last);
}

void JobList::removeRow(int index) {
    if (index < 0 || index >= count())
        return;
    m_rows.erase(m_rows.begin() + index);
    notify([index](JobListObserver& o) { o.jobRowsRemoved(index, index); });
}

void JobList::setRow(int index, JobRow row) {
    if (index < 0 || index >= count())
        return;
    m_rows[size_t(index)] = std::move(row);
    notify([index](JobListObserver& o) { o.jobRowChanged(index); });
    // The replaced row is compared with both neighbours; ends outside the list are clamped by
    // rangeOrdered.
    checkOrder(index - 1, index + 1);
}

void JobList::setText(int row, int column, const QString& text) {
    if (row < 0 || row >= count() || column < 0)
        return;
    QStringList& texts = m_rows[size_t(row)].texts;
    // A short text list is padded with empty strings up to the column, so setting column 12 on a
    // row with 10 texts appends three entries.
    while (texts.size() <= column)
        texts.append(QString());
    texts[column] = text;
    notify([row](JobListObserver& o) { o.jobRowChanged(row); });
    checkOrder(row - 1, row + 1);
}

void JobList::setImages(int row, int smallImage, int stateImage) {
    if (row < 0 || row >= count())
        return;
    m_rows[size_t(row)].smallImage = smallImage;
    m_rows[size_t(row)].stateImage = stateImage;
    notify([row](JobListObserver& o) { o.jobRowChanged(row); });
}

void JobList::setSelected(int row, bool selected) {
    // Returns without notifying when the row already has that state, so observers hear only real
    // changes.
    if (row < 0 || row >= count() || m_rows[size_t(row)].selected == selected)
        return;
    m_rows[size_t(row)].selected = selected;
    notify([](JobListObserver& o) { o.jobSelectionChanged(); });
}

void JobList::setAllSelected(bool selected) {
    for (auto& row : m_rows)
        row.selected = selected;
    // Observers are notified even when no row changed.
    notify([](JobListObserver& o) { o.jobSelectionChanged(); });
}

std::vector<int> JobList::selectedRows() const {
    std::vector<int> result;
    for (int i = 0; i < count(); ++i)
        if (m_rows[size_t(i)].selected)
            result.push_back(i);
    return result;
}

int JobList::selectedCount() const {
    return int(
        std::count_if(m_rows.begin(), m_rows.end(), [](const JobRow& r) { return r.selected; }));
}

void JobList::scrollToRow(int row) {
    if (row < 0 || row >= count())
        return;
    notify([row](JobListObserver& o) { o.jobRowToBeShown(row); });
}

void JobList::sortRows(int column, bool ascending, RowLess less) {
    // Descending is the exact reverse of the ascending order, ties included.
    std::stable_sort(m_rows.begin(), m_rows.end(), less);
    // Rows A1, B, A2 with A1 and A2 equal sort ascending as A1, A2, B and descending as B, A2, A1.
    if (!ascending)
        std::reverse(m_rows.begin(), m_rows.end());
    m_sortColumn = column;
    m_sortAscending = ascending;
    m_less = std::move(less);
    m_inSortOrder = true;
    notify([](JobListObserver& o) { o.jobListReset(); });
    notify([](JobListObserver& o) { o.jobHeaderChanged(); });
}

void JobList::setSortState(int column, bool ascending, RowLess less) {
    m_sortColumn = column;
    m_sortAscending = ascending;
    m_less = std::move(less);
    m_inSortOrder = rangeOrdered(0, count() - 1);
    notify([](JobListObserver& o) { o.jobHeaderChanged(); });
}

bool JobList::ordered(const JobRow& first, const JobRow& second) const {
    // Equal neighbours count as ordered in both directions; in ascending order a pair fails only
    // when the second row is strictly less than the first.
    return m_sortAscending ? !m_less(second, first) : !m_less(first, second);
}

bool JobList::rangeOrdered(int first, int last) const {
    // Without a comparator nothing counts as ordered, so the order stays unset until a sort state
    // is given.
    if (!m_less)
        return false;
    first = std::max(first, 0);
    last = std::min(last, count() - 1);
    for (int row = first; row < last; ++row)
        if (!ordered(m_rows[size_t(row)], m_rows[size_t(row + 1)]))
            return false;
    return true;
}

// Called after rows first..last changed: once a row stands out of order the arrow goes, and
// only a sort brings it back.
void JobList::checkOrder(int first, int last) {
    if (!m_inSortOrder || rangeOrdered(first, last))
        return;
    m_inSortOrder = false;
    notify([](JobListObserver& o) { o.jobHeaderChanged(); });
}

void JobList::addObserver(JobListObserver* observer) {
    m_observers.push_back(observer);
}

void JobList::removeObserver(JobListObserver* observer) {
    // std::erase removes every registration of that observer, not just the first.
    std::erase(m_observers, observer);
}

} // namespace pv
