/*
 * Rebuilds the status summary from the server list in one pass over its rows. RebuildStatusSummary
 * reads each row's size and length and gives each tab's column text to a ColumnKeys. The
 * ColumnKeys turns texts into dense keys and ranks the distinct texts as the list's sort orders
 * them. One row order is then counting-sorted by the ranks of each tab in RebuildOrder, each sort
 * starting from the result of the one before. groupRows cuts that order into runs of equal key,
 * with job counts, minutes and percentages. setPanels stores the status bar totals and calls
 * panelsChanged when it is set.
 */
#include "core/reports/status_summary.h"

#include "core/jobs/display_format.h"
#include "core/jobs/job_name.h"
#include "core/reports/row_numbers.h"
#include "core/settings/profile_value.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace pv {

namespace {

struct TabSource {
    SummaryTab tab;
    int column; // of the server list
};

// Order matters here: each tab's sort starts from what the tab before left, so ties inside a tab
// keep the order of the earlier tabs' columns.
constexpr std::array<TabSource, SummaryTabCount> RebuildOrder{{
    {SummaryTab::Status, ColStatus},
    {SummaryTab::JobType, ColType},
    {SummaryTab::Dictator, ColDictator},
    {SummaryTab::Transcriptionist, ColTranscriptionist},
    {SummaryTab::Location, ColLocation},
}};

// One minute, in hundredths, when there are no minutes to share.
constexpr qint64 DivisorWithoutMinutes = 100;

// A column's texts as indexes into its distinct texts, and each row's rank in the order the
// server list's sort gives that column. The texts repeat a great deal, so each distinct text
// is compared, not each row.
class ColumnKeys {
public:
    // The default column 0 only lets the array of five be built before each entry is assigned its
    // column.
    explicit ColumnKeys(int column = 0) : m_column(column) {}

    int column() const { return m_column; }
    int keyOf(int row) const { return m_keyOfRow[size_t(row)]; }
    // rank must have run first; before that m_rankOfKey is empty.
    int rankOf(int row) const { return m_rankOfKey[size_t(m_keyOfRow[size_t(row)])]; }
    int rankCount() const { return m_rankCount; }
    void reserve(size_t rows) { m_keyOfRow.reserve(rows); }

    // Each call appends one row, and a text seen for the first time gets the next index. The texts
    // "B", "A", "B" give the keys 0, 1, 0.
    void add(const QString& text) {
        auto found = m_indexOf.constFind(text);
        if (found == m_indexOf.constEnd()) {
            found = m_indexOf.insert(text, int(m_texts.size()));
            m_texts << text;
        }
        m_keyOfRow.push_back(*found);
    }

    // Equal ranks for texts the list's sort holds equal.
    void rank() {
        const auto compare = comparison();
        std::vector<int> sorted(size_t(m_texts.size()));
        std::iota(sorted.begin(), sorted.end(), 0);
        // Sorts the distinct texts by index, so each comparison is done per distinct text and not
        // per row.
        std::sort(sorted.begin(), sorted.end(),
                  [&](int a, int b) { return compare(m_texts[a], m_texts[b]) < 0; });
        m_rankOfKey.resize(sorted.size());
        int rank = -1;
        for (size_t i = 0; i < sorted.size(); ++i) {
            // A new rank starts only where a text compares greater than the one before. Two type
            // texts whose characters from position 5 read as 07 therefore share a rank.
            if (i == 0 || compare(m_texts[sorted[i - 1]], m_texts[sorted[i]]) < 0)
                ++rank;
            m_rankOfKey[size_t(sorted[i])] = rank;
        }
        // Ranks run from 0 to m_rankCount-1 without gaps, which sortByRank relies on to size its
        // buckets.
        m_rankCount = rank + 1;
    }

private:
    // -1, 0 or 1 as the list's sort compares two texts of this column.
    std::function<int(const QString&, const QString&)> comparison() const {
        // The job type compares the leadingDigitsValue of mid(text, 5, 2). Every other column uses
        // the system locale's collation, case sensitive.
        if (m_column == ColType) {
            return [](const QString& a, const QString& b) {
                const int x = leadingDigitsValue(mid(a, 5, 2));
                const int y = leadingDigitsValue(mid(b, 5, 2));
                return x < y ? -1 : x > y ? 1 : 0;
            };
        }
        // Held in a shared_ptr so that copies of the returned function share one collator.
        auto collator = std::make_shared<QCollator>(QLocale::system());
        collator->setCaseSensitivity(Qt::CaseSensitive);
        return [collator](const QString& a, const QString& b) { return collator->compare(a, b); };
    }

    int m_column;
    QHash<QString, int> m_indexOf;
    QStringList m_texts;
    std::vector<int> m_keyOfRow;
    std::vector<int> m_rankOfKey;
    int m_rankCount = 0;
};

// A stable sort of `order` by the rows' ranks (a counting sort: ranks are few and dense);
// `scratch` is reused from one sort to the next.
void sortByRank(std::vector<int>& order, std::vector<int>& scratch, const ColumnKeys& keys) {
    // start[r+1] counts the rows of rank r, and after partial_sum start[r] is where rank r begins.
    // The ranks 1, 0, 1 give [0,1,2], which sums to [0,1,3]; the rows land at 1, 0 and 2, so the
    // order of equal ranks is kept.
    std::vector<int> start(size_t(keys.rankCount()) + 1, 0);
    for (const int row : order)
        ++start[size_t(keys.rankOf(row)) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    scratch.resize(order.size());
    for (const int row : order)
        scratch[size_t(start[size_t(keys.rankOf(row))]++)] = row;
    // The swap leaves the old order in scratch, so the next sort reuses its memory.
    order.swap(scratch);
}

// Caption, second column and image of a group, from its first row.
SummaryRow groupRow(SummaryTab tab, const JobRow& first, const QString& key) {
    // All rows of a group share the key text, but the file-name parts of the caption come from the
    // first row only.
    const QString name = first.texts.value(ColFileName);
    SummaryRow row;
    switch (tab) {
    case SummaryTab::Status:
        row.caption = name.left(2);
        row.name = key;
        row.image = StatusImage(name.left(2));
        break;
    case SummaryTab::JobType:
        row.caption = key;
        row.image = JobTypeGroupImage;
        break;
    case SummaryTab::Dictator:
        row.caption = mid(name, 12, 5);
        row.name = key;
        row.image = DictatorGroupImage;
        break;
    case SummaryTab::Transcriptionist:
        row.caption = mid(name, 17, 5);
        row.name = key;
        row.image = TranscriptionistGroupImage;
        break;
    // A location group has only a caption, with no name or image.
    case SummaryTab::Location:
        row.caption = key;
        break;
    }
    return row;
}

// Groups of consecutive rows with the same text in `order`.
std::vector<SummaryRow> groupRows(const std::vector<JobRow>& rows, const std::vector<int>& order,
                                  SummaryTab tab, const ColumnKeys& keys,
                                  const std::vector<qint64>& hundredths, qint64 divisor) {
    std::vector<SummaryRow> groups;
    // i advances only in the inner loop, which always takes at least the first row, so each pass
    // forms one group.
    for (size_t i = 0; i < order.size();) {
        const int first = order[i];
        const int key = keys.keyOf(first);
        qint64 jobs = 0;
        qint64 minutes = 0;
        // Groups are runs of equal key. Different texts that share a rank therefore stay separate
        // groups, though they sit next to each other.
        for (; i < order.size() && keys.keyOf(order[i]) == key; ++i) {
            ++jobs;
            minutes += hundredths[size_t(order[i])];
        }
        const JobRow& firstRow = rows[size_t(first)];
        SummaryRow group = groupRow(tab, firstRow, firstRow.texts.value(keys.column()));
        group.jobs = jobs;
        // Both values are cut toward zero. 2550 hundredths out of 10000 give 25 minutes and
        // 2550*100/10000 = 25 percent.
        group.minutes = minutes / 100;
        group.percentage = minutes * 100 / divisor;
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace

StatusSummary::StatusSummary()
    : m_panels{QStringLiteral("Total Records: 0"), QStringLiteral("Total Size: 0"),
               QStringLiteral("Total Minutes: 0")} {
    for (int tab = 0; tab < SummaryTabCount; ++tab)
        m_tables[size_t(tab)] = std::make_unique<SummaryTable>(SummaryTab(tab));
}

void StatusSummary::setPanels(QStringList panels) {
    m_panels = std::move(panels);
    // Without a listener the panels are only stored.
    if (panelsChanged)
        panelsChanged();
}

void RebuildStatusSummary(const JobList& serverList, StatusSummary& summary) {
    const std::vector<JobRow>& rows = serverList.rows();
    // One pass over the rows reads everything the five tabs need.
    std::array<ColumnKeys, SummaryTabCount> keys;
    for (size_t tab = 0; tab < keys.size(); ++tab) {
        // Replaces the defaults with each tab's server column, and reserves one key per row.
        keys[tab] = ColumnKeys(RebuildOrder[tab].column);
        keys[tab].reserve(rows.size());
    }
    qint64 kilobytes = 0;
    qint64 totalHundredths = 0;
    std::vector<qint64> hundredths;
    hundredths.reserve(rows.size());
    const RowNumberReader numbers;
    for (const JobRow& row : rows) {
        kilobytes += numbers.sizeKilobytes(row.texts.value(ColSize));
        hundredths.push_back(numbers.lengthHundredths(row.texts.value(ColLength)));
        totalHundredths += hundredths.back();
        // Every tab gets one add per row, so key indexes line up with the rows vector and with
        // hundredths.
        for (ColumnKeys& column : keys)
            column.add(row.texts.value(column.column()));
    }
    summary.setPanels(
        {QStringLiteral("Total Records:  ") + formatWholeNumber(double(rows.size())),
         QStringLiteral("Total Size:  ") + formatWholeNumber(double(kilobytes)) +
             QStringLiteral("KB"),
         QStringLiteral("Total Minutes:  ") + formatWholeNumber(double(totalHundredths) / 100)});

    // With no minutes at all every group sums to 0, so each percentage is 0; the divisor of 100
    // only keeps the division defined.
    const qint64 divisor = totalHundredths == 0 ? DivisorWithoutMinutes : totalHundredths;
    // The order starts as 0..n-1 and is re-sorted by each tab in turn, never reset.
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> scratch;
    for (size_t tab = 0; tab < keys.size(); ++tab) {
        // Ranking runs only here, after every row has been added.
        keys[tab].rank();
        sortByRank(order, scratch, keys[tab]);
        summary.table(RebuildOrder[tab].tab)
            .setRows(groupRows(rows, order, RebuildOrder[tab].tab, keys[tab], hundredths, divisor));
    }
}

} // namespace pv
