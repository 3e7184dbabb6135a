#pragma once
// Statistics of many documents: words, characters, paragraphs and the creation date are counted
// here from .docx and .odt packages; pages and lines (and everything, for formats read only by
// the office) come from one office start that lays every document out in turn.

#include "core/documents/document_outcome.h"
#include "core/documents/document_statistics.h"

#include <QStringList>
#include <functional>

namespace pv {

class OfficeRunner;

StatisticsRun readDocumentStatistics(OfficeRunner& runner, const QStringList& paths,
                                     StatisticsDepth depth, const DocumentTask& task,
                                     const std::function<void(qsizetype)>& documentDone);

} // namespace pv
