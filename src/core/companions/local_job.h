#pragma once
// The job that the commands on one local job act on: the first selected row of the local list,
// and where its voice file lies.

#include <QString>

namespace pv {

class JobList;

// The first selected row, or -1 when none is selected.
int firstSelectedRow(const JobList& list);

// The voice file of a local row: its job-type folder (the "Type" column) and its file name.
QString localVoicePath(const QString& dataFolder, const JobList& list, int row);

} // namespace pv
