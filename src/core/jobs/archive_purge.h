#pragma once
// Removing finished jobs from the local store: the Purge Files and Delete Selected Files
// commands and the walks over the local list behind them. Each job goes with JobRemoval: only
// its own files, and only when the server holds its documents and none is open for editing.

#include "core/jobs/job_removal.h"

namespace pv {

struct LocalStore;

// Purge Files (menu item and tool button). Refuses while the transfer window is up or
// `connected` is false, asks, then PurgeLocalJobs and a full rescan of the local list.
void mnuPurgeFilesClick(LocalStore& store, bool connected, const ServerFolderNames& serverNames);

// Delete Selected Files (local pop-up menu and the Delete key of the local list). Refuses like
// the purge, asks, then DeleteLocalJobs.
void pmnuDeleteFiles1Click(LocalStore& store, bool connected, const ServerFolderNames& serverNames);

// Removes every listed job with status U, C, E or T whose voice file was last written
// `PurgeDays` days ago or earlier, with its headers and documents, and deletes its row.
void PurgeLocalJobs(LocalStore& store, const ServerFolderNames& serverNames);

// Removes the selected jobs with status U, C, E, Q or R, with their headers and documents, row
// by row; stops with a message at the first selected job in any other status.
void DeleteLocalJobs(LocalStore& store, const ServerFolderNames& serverNames);

} // namespace pv
