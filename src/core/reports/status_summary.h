#pragma once
// The status summary of the server list: five tabs of group rows (status, job type, dictator,
// transcriptionist, location) and the three totals of the window's status bar. Rebuilt after
// every synchronisation of the server names; the window only shows, sorts and reports it.

#include "core/reports/summary_table.h"

#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace pv {

class JobList;

class StatusSummary {
public:
    StatusSummary();

    SummaryTable& table(SummaryTab tab) { return *m_tables[size_t(tab)]; }
    const SummaryTable& table(SummaryTab tab) const { return *m_tables[size_t(tab)]; }

    // The status bar: "Total Records", "Total Size", "Total Minutes".
    const QStringList& panels() const { return m_panels; }
    void setPanels(QStringList panels);
    std::function<void()> panelsChanged;

private:
    std::array<std::unique_ptr<SummaryTable>, SummaryTabCount> m_tables;
    QStringList m_panels;
};

// Totals and groups of the server list. Groups form as they do when the list is sorted
// ascending by each tab's column in turn (Status, Type, Dictator, Transcriptionist, Location,
// each sort stable and starting from the order the one before left); the sorting is done on a
// copy of the row order, so the list itself keeps its order. Each tab keeps its sort state.
void RebuildStatusSummary(const JobList& serverList, StatusSummary& summary);

} // namespace pv
