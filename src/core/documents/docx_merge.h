#pragma once
// Mail merge of a .docx package, done on a private copy of the template in place: the fields of
// the document, its headers, footers and notes are filled, text is put at the start, and what
// made it a merge template (the data-source link) or describes the template (its creation date,
// its stale page and word counts) is replaced.

#include "core/documents/merge_values.h"
#include "core/documents/package_merge_result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pv {

// Why the package could not be merged, if it could not.
PackageMergeResult mergeDocxPackage(const QString& path, const MergeValues& values,
                                    const QString& insertText, const QDateTime& created,
                                    QStringList& notes);

} // namespace pv
