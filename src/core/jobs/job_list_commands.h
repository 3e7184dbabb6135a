#pragma once
// The routines that work on a whole job list: sorting by a column, the selection summary in the
// status bar, selecting all or the new jobs, and the server attachments of a row.

#include "core/jobs/attachment_state.h"
#include "core/settings/settings.h"
#include "core/ui/job_list.h"
#include "core/ui/user_interface.h"

namespace pv {

// Sorts by `column` with that column's comparison, rows with equal keys by name; descending is
// the exact reverse of ascending. The list keeps the column and direction (the header arrow
// shows them while the rows stay in that order).
void SortList(JobList& list, bool ascending, int column);

// Takes a saved column and direction as the list's sort state without moving rows, so the
// first header click reverses the saved direction.
void SetSortState(JobList& list, bool ascending, int column);

// Count, kilobytes and minutes of dictation of the selected rows, in the main status bar.
void ShowSelectionSummary(const JobList& list, const Settings& settings, UserInterface& ui);

// Selects every row of the focused list (nothing when no list has the focus) and shows the
// summary.
void SelectAllJobs(JobList* focusedList, const Settings& settings, UserInterface& ui);

enum class JobListKind { Local, Server };

// Selects exactly the new jobs: on the server N and S (after sorting by Status descending), in
// the local list A and M.
void SelectNewJobs(JobList& list, JobListKind kind);

// Lists the attachments the server holds for the first selected server row.
void ShowServerAttachments(const JobList& serverList, const ServerAttachmentList& attachments,
                           const Settings& settings, UserInterface& ui);

void ClearServerAttachments(ServerAttachmentList& attachments);

} // namespace pv
