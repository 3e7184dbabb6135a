/*
 * Runs Find and Find Next over the local list through a single-use Search. The word and the
 * running match count live in the caller's FindState, so they persist from one call to the next.
 * run picks the starting row, searchFrom walks the rows, and match selects each hit and decides
 * whether to go on. finish is reached only when the walk comes to the end of the list; it reports
 * the count and puts the selection back.
 */
#include "core/reports/find_jobs.h"

#include "core/jobs/job_list_commands.h"
#include "core/ui/job_list.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

namespace pv {

namespace {

enum class AfterMatch { GoOn, Stop };

class Search {
public:
    Search(bool newSearch, FindState& state, JobList& list, const Settings& settings,
           UserInterface& ui)
        : m_newSearch(newSearch), m_state(state), m_list(list), m_settings(settings), m_ui(ui) {}

    void run() {
        const std::vector<int> selected = m_list.selectedRows();
        // The search resumes after the first selected row, which is the previous hit for Find
        // Next. The selection is then cleared, so that only hits end up selected.
        int start = selected.empty() ? 0 : selected.front() + 1;
        m_list.setAllSelected(false);
        // A cancelled or empty prompt leaves the word empty and returns before any search, so the
        // next Find Next will ask again.
        if (m_newSearch || m_state.word.isEmpty()) {
            m_state.word = m_ui.askText(QStringLiteral("Search Criteria"),
                                        QStringLiteral("Enter search word."), QString())
                               .value_or(QString());
            if (m_state.word.isEmpty())
                return;
            start = 0;
            m_state.matches = 0;
        }
        // Stop means the walk ended on a match. finish is skipped, so the count keeps growing
        // across Find Next presses.
        if (searchFrom(start) == AfterMatch::Stop)
            return;
        // Worked example: Find Next hits row 2, then row 7, and the third press starts at row 8
        // and finds nothing. The message reads "2 records found", and row 7 (start - 1) is
        // selected again.
        finish(m_newSearch ? m_lastMatch : start - 1);
    }

private:
    // The file name first; only a row whose name does not match is searched column by column.
    // Each job found counts once.
    AfterMatch searchFrom(int start) {
        const QString word = m_state.word.toLower();
        for (int row = start; row < m_list.count(); ++row) {
            const QString name = m_list.caption(row);
            if (name.toLower().contains(word)) {
                if (match(row, QStringLiteral("Item \"%1\" found.  Do you wish to continue search?")
                                   .arg(name)) == AfterMatch::Stop)
                    return AfterMatch::Stop;
                // A row whose name matched is counted once, and its columns are not searched.
                continue;
            }
            // A job is found once, by the first of its columns that holds the word.
            for (int column = 1; column < m_list.columnCount(); ++column) {
                const QString text = m_list.text(row, column);
                if (!text.toLower().contains(word))
                    continue;
                if (match(row, QStringLiteral("Item \"%1\" found in record \"%2\".  Do you wish to "
                                              "continue search?")
                                   .arg(text, name)) == AfterMatch::Stop)
                    return AfterMatch::Stop;
                break;
            }
        }
        return AfterMatch::GoOn;
    }

    AfterMatch match(int row, const QString& question) {
        ++m_state.matches;
        m_lastMatch = row;
        show(row);
        // Find Next stops at its first match, with that row selected and its summary shown.
        if (!m_newSearch) {
            ShowSelectionSummary(m_list, m_settings, m_ui);
            return AfterMatch::Stop;
        }
        if (m_ui.showMessage(ShortProductName, question, MessageIcon::Information, Yes | No, Yes) ==
            Yes) {
            // Deselecting on Yes means that, while Find goes on, only the current hit stays
            // selected.
            m_list.setSelected(row, false);
            return AfterMatch::GoOn;
        }
        ShowSelectionSummary(m_list, m_settings, m_ui);
        return AfterMatch::Stop;
    }

    // The end of the list: the count, then the row to come back to (the last match for Find,
    // the row Find Next started after).
    void finish(int reselect) {
        m_ui.showMessage(ShortProductName,
                         QString::number(m_state.matches) + QStringLiteral(" records found."),
                         MessageIcon::Information);
        // Nothing is reselected after a search without matches, or when the row lies outside the
        // list.
        if (reselect >= 0 && reselect < m_list.count() && m_state.matches > 0) {
            show(reselect);
            ShowSelectionSummary(m_list, m_settings, m_ui);
        }
        // Reaching the end resets the count, so the next search starts counting from zero.
        m_state.matches = 0;
    }

    void show(int row) {
        m_list.setSelected(row, true);
        m_list.scrollToRow(row);
    }

    const bool m_newSearch;
    FindState& m_state;
    JobList& m_list;
    const Settings& m_settings;
    UserInterface& m_ui;
    int m_lastMatch = -1;
};

} // namespace

void FindJobs(bool newSearch, FindState& state, JobList& localList, const Settings& settings,
              UserInterface& ui) {
    Search(newSearch, state, localList, settings, ui).run();
}

} // namespace pv
