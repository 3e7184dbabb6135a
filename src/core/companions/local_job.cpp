/*
 * Resolves the local list's selection to one row and a row's voice file to a path from its Type
 * column and caption.
 */
#include "core/companions/local_job.h"

#include "core/settings/data_folder.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"

#include <QDir>

namespace pv {

int firstSelectedRow(const JobList& list) {
    const std::vector<int> selected = list.selectedRows();
    return selected.empty() ? -1 : selected.front();
}

QString localVoicePath(const QString& dataFolder, const JobList& list, int row) {
    // "type3" names job type 3.
    const int jobType = list.text(row, ColType).mid(4).toInt();
    return QDir(jobTypeFolder(dataFolder, jobType)).filePath(list.caption(row));
}

} // namespace pv
