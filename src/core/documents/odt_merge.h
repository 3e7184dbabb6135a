#pragma once
// Mail merge of an OpenDocument text (.odt) package, in place on a private copy of the template:
// its database fields (text:database-display) in the body, headers and footers are filled, text
// is put at the start, and the creation date and stale statistics are replaced.

#include "core/documents/merge_values.h"
#include "core/documents/package_merge_result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pv {

// Why the package could not be merged, if it could not.
PackageMergeResult mergeOdtPackage(const QString& path, const MergeValues& values,
                                   const QString& insertText, const QDateTime& created,
                                   QStringList& notes);

} // namespace pv
