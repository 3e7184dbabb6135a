#pragma once
// Printing a document on the default printer: the office exports it to PDF in the background and
// the print system's lp takes the PDF. Printing succeeded when lp names the job it queued.

#include "core/documents/document_outcome.h"

#include <QString>

namespace pv {

class OfficeRunner;

PrintOutcome printWithOffice(OfficeRunner& runner, const QString& document,
                             const DocumentTask& task);

} // namespace pv
