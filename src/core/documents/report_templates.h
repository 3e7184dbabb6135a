#pragma once
// The report types: the templates in the data folder's Templates folder. A template saved under
// the other word-processor extension than its content has is renamed to match it as it is
// listed, so the word processor reads it in the right format.

#include "core/settings/template_folder.h"

#include <QString>
#include <QStringList>

namespace pv {

// Looks at the first two bytes of `name` in `folder`: a compound document (D0 CF) named ".docx"
// is renamed to ".doc", a zip package ("PK") named ".doc" to ".docx". Gives the name the file
// has afterwards; the name stays when nothing needs fixing, the new name is taken or the rename
// fails.
QString FixDocExtension(const QString& folder, const QString& name);

// The names of the files in Templates that do not begin with ".", each through FixDocExtension
// when its extension holds ".doc", sorted without regard to case. Empty when the folder is
// missing.
QStringList listReportTemplates(const QString& dataFolder);

} // namespace pv
