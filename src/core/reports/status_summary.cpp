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

constexpr std::array<TabSource, SummaryTabCount> RebuildOrder{{
    {SummaryTab::Status, ColStatus},
    {SummaryTab::JobType, ColType},
    {SummaryTab::Dictator, ColDictator},
    {SummaryTab::Transcriptionist, ColTranscriptionist},
    {SummaryTab::Location, ColLocation},
}};

// One minute, in hundredths, when there are no minutes to share.
constexpr qint64 DivisorWithoutMinutes = 100;

// A column's texts as indexes into its distinct texts, and for each distinct text its rank in
// the order the server list's sort gives that column. The texts repeat a great deal, so each
// distinct text is compared, not each row.
struct ColumnKeys {
    std::vector<int> keyOfRow;
    std::vector<int> rankOfKey;
    int rankCount = 0;
};

ColumnKeys columnKeys(const std::vector<JobRow>& rows, int column) {
    ColumnKeys keys;
    keys.keyOfRow.reserve(rows.size());
    QHash<QString, int> indexOf;
    QStringList texts;
    for (const JobRow& row : rows) {
        const QString text = row.texts.value(column);
        auto found = indexOf.constFind(text);
        if (found == indexOf.constEnd()) {
            found = indexOf.insert(text, int(texts.size()));
            texts << text;
        }
        keys.keyOfRow.push_back(*found);
    }

    // -1, 0 or 1 as the list's sort compares two texts of this column.
    std::function<int(const QString&, const QString&)> compare;
    if (column == ColType) {
        compare = [](const QString& a, const QString& b) {
            const int x = leadingDigitsValue(mid(a, 5, 2));
            const int y = leadingDigitsValue(mid(b, 5, 2));
            return x < y ? -1 : x > y ? 1 : 0;
        };
    } else {
        auto collator = std::make_shared<QCollator>(QLocale::system());
        collator->setCaseSensitivity(Qt::CaseSensitive);
        compare = [collator](const QString& a, const QString& b) {
            return collator->compare(a, b);
        };
    }
    std::vector<int> sorted(size_t(texts.size()));
    std::iota(sorted.begin(), sorted.end(), 0);
    std::sort(sorted.begin(), sorted.end(),
              [&](int a, int b) { return compare(texts[a], texts[b]) < 0; });
    keys.rankOfKey.resize(sorted.size());
    int rank = -1;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i == 0 || compare(texts[sorted[i - 1]], texts[sorted[i]]) < 0)
            ++rank;
        keys.rankOfKey[size_t(sorted[i])] = rank;
    }
    keys.rankCount = rank + 1;
    return keys;
}

// A stable sort of `order` by the rows' ranks (a counting sort: ranks are few and dense).
std::vector<int> sortedByRank(const std::vector<int>& order, const ColumnKeys& keys) {
    std::vector<int> start(size_t(keys.rankCount) + 1, 0);
    for (const int row : order)
        ++start[size_t(keys.rankOfKey[size_t(keys.keyOfRow[size_t(row)])]) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> sorted(order.size());
    for (const int row : order)
        sorted[size_t(start[size_t(keys.rankOfKey[size_t(keys.keyOfRow[size_t(row)])])]++)] = row;
    return sorted;
}

// Caption, second column and image of a group, from its first row.
SummaryRow groupRow(SummaryTab tab, const JobRow& first, const QString& key) {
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
    case SummaryTab::Location:
        row.caption = key;
        break;
    }
    return row;
}

// Groups of consecutive rows with the same text in `order`.
std::vector<SummaryRow> groupRows(const std::vector<JobRow>& rows, const std::vector<int>& order,
                                  const TabSource& source, const ColumnKeys& keys,
                                  const std::vector<qint64>& hundredths, qint64 divisor) {
    std::vector<SummaryRow> groups;
    for (size_t i = 0; i < order.size();) {
        const int first = order[i];
        const int key = keys.keyOfRow[size_t(first)];
        qint64 jobs = 0;
        qint64 minutes = 0;
        for (; i < order.size() && keys.keyOfRow[size_t(order[i])] == key; ++i) {
            ++jobs;
            minutes += hundredths[size_t(order[i])];
        }
        SummaryRow group = groupRow(source.tab, rows[size_t(first)],
                                    rows[size_t(first)].texts.value(source.column));
        group.jobs = jobs;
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
    if (panelsChanged)
        panelsChanged();
}

void RebuildStatusSummary(const JobList& serverList, StatusSummary& summary) {
    const std::vector<JobRow>& rows = serverList.rows();
    qint64 kilobytes = 0;
    qint64 totalHundredths = 0;
    std::vector<qint64> hundredths;
    hundredths.reserve(rows.size());
    for (const JobRow& row : rows) {
        kilobytes += sizeKilobytes(row.texts.value(ColSize));
        hundredths.push_back(lengthHundredths(row.texts.value(ColLength)));
        totalHundredths += hundredths.back();
    }
    summary.setPanels(
        {QStringLiteral("Total Records:  ") + formatWholeNumber(double(rows.size())),
         QStringLiteral("Total Size:  ") + formatWholeNumber(double(kilobytes)) +
             QStringLiteral("KB"),
         QStringLiteral("Total Minutes:  ") + formatWholeNumber(double(totalHundredths) / 100)});

    const qint64 divisor = totalHundredths == 0 ? DivisorWithoutMinutes : totalHundredths;
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    for (const TabSource& source : RebuildOrder) {
        std::vector<SummaryRow> groups;
        if (!rows.empty()) {
            const ColumnKeys keys = columnKeys(rows, source.column);
            order = sortedByRank(order, keys);
            groups = groupRows(rows, order, source, keys, hundredths, divisor);
        }
        summary.table(source.tab).setRows(std::move(groups));
    }
}

} // namespace pv
