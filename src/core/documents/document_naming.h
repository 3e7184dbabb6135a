#pragma once
// Names of the header and documents the new-document dialog writes for a job: derived from the
// job's voice-file name, with the patient as a descriptive suffix and, for a document whose
// name is taken, a number in parentheses.

#include "core/settings/settings.h"

#include <QString>
#include <QStringList>

namespace pv {

inline const QString HeaderFileExtension = QStringLiteral(".hdr");

// The suffix from the thirteen header values: last name, ", ", first name (both trimmed). With
// FMS the patient number as typed and "_ " come first; otherwise, in the relabelled customer
// mode, the second miscellaneous field, a blank, the medical record number and a blank.
QString documentNameSuffix(const QStringList& headerValues, bool fms, bool customerMode);

// Characters a file name may not hold here or on the service's Windows machines (/ \ : * ? " <
// > | and control characters) become "_".
QString fileNameSafe(const QString& text);

// For ".hdr" the header's path in Headers; for any other extension the document's path in
// Documents, numbered " (2)" to " (99)" before the extension while the name is taken. When all
// are taken the path with 99 is given, which then exists: callers must not write over it.
QString NewJobDocumentPath(const QString& dataFolder, const Settings& settings,
                           const QString& jobName, const QString& suffix, const QString& extension);

} // namespace pv
