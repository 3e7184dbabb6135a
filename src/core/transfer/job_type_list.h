#pragma once
// The job-type list a user works on ("1,3,5-8"): numbers of at most two digits, ranges joined
// by "-", anything else a separator. Only the first 48 characters count.

#include <QString>
#include <functional>

namespace pv {

// The largest number in the list, at least `floor`.
int MaxJobType(const QString& list, int floor);

// The folder walk of the job-type path. For every number above 0 that the list names and whose
// " " + number + "," the connected-folders text does not hold yet, `listFolder` is called and
// that text is appended. `listFolder` tells whether the busy-cancel flag is set afterwards:
// inside a range the rest of the range is then skipped, after a single number the walk ends.
void walkJobTypeList(const QString& list, QString& connectedFolders,
                     const std::function<bool(int number)>& listFolder);

} // namespace pv
