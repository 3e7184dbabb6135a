#pragma once
// Converting documents with the office, many in one start. The sources are copied under plain
// names into a scratch folder first, so no file name reaches the office's command line.

#include "core/documents/document_format.h"
#include "core/documents/document_outcome.h"

#include <QStringList>

namespace pv {

class OfficeRunner;

struct ConversionResult {
    DocumentOutcome outcome; // the run as a whole
    QStringList outputs;     // per source: the converted file in the scratch folder, or empty
    QString officeOutput;    // what the office printed, for messages
};

// Converts every source to `target` inside `scratchFolder` (which must exist and be private).
ConversionResult convertDocuments(OfficeRunner& runner, const QStringList& sources,
                                  DocumentFormat target, const QString& scratchFolder,
                                  const DocumentTask& task);

} // namespace pv
