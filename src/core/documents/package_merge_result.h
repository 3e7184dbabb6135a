#pragma once
// What merging a document package in place gives back.

#include <QString>

namespace pv {

struct PackageMergeResult {
    QString error; // empty on success, else why the package could not be merged
    // The merged package could not be written (a full disk, say): the document's failure, not
    // the template's.
    bool writeFailed = false;

    bool ok() const { return error.isEmpty(); }
};

} // namespace pv
