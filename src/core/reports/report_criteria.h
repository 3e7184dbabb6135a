#pragma once
// The custom report's search criteria, built from the dialog's texts at each Create. A text is
// cut to its field's length, trimmed and lower-cased; the row's column is cut alike and
// lower-cased (its blanks stay). An empty criterion does not restrict. The dates bound the
// "Date Modified" column, both bounds included.

#include "core/jobs/display_format.h"
#include "core/reports/custom_report_form.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace pv {

class JobList;

struct RowTest {
    bool passes = false;
    QString problem; // the row could not be tested (its date does not read); passes is false
};

class ReportCriteria {
public:
    explicit ReportCriteria(const CustomReportForm& form);

    RowTest test(const JobList& list, int row) const;

private:
    struct Prefix {
        int column;
        int length;
        QString text;
    };

    QList<Prefix> m_prefixes;
    QString m_fileName;
    // Wall-clock values, as the reader gives them.
    std::optional<QDateTime> m_from;
    std::optional<QDateTime> m_to;
    DateTimeReader m_dates;
};

// The row's "Date Modified" read back as a date and time; nothing, with the reason, when the
// text is no date.
std::optional<QDateTime> readDateModified(const JobList& list, int row, QString* problem);

} // namespace pv
