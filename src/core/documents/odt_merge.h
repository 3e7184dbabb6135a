#pragma once
// Mail merge of an OpenDocument text (.odt) package, in place on a private copy of the template:
// its database fields (text:database-display) in the body, headers and footers are filled, text
// is put at the start, and the creation date and stale statistics are replaced.

#include "core/documents/merge_values.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pv {

// Empty on success, else why the package could not be merged.
QString mergeOdtPackage(const QString& path, const MergeValues& values, const QString& insertText,
                        const QDateTime& created, QStringList& notes);

} // namespace pv
