#pragma once
// Writing a new document from a template and a job's header: .docx and .odt templates are merged
// here without the office; a .doc template is converted to .docx once (and kept), merged, and
// the result converted back. The document is built under a "~" name beside its final place
// (listings skip such names) and renamed into place only when complete, so a failure, a Cancel
// or a crash never leaves a half-written document under its real name.

#include "core/documents/document_outcome.h"
#include "core/documents/word_processor.h"

#include <QDateTime>
#include <functional>

namespace pv {

class OfficeRunner;

using MergeLog = std::function<void(const QString&)>;

// .docx and .odt templates; `log` gets a line for each field that was not simply filled.
DocumentOutcome mergeNativeDocument(const MergeRequest& request, const QDateTime& created,
                                    const MergeLog& log);

// Any template the merge accepts; .doc templates need the office. First the scratch of merges
// killed half-way goes from the document's folder: merges into one folder must run one at a time
// (the client's Documents folder is its own while it holds the data folder's lock, and it merges
// one document at a time).
DocumentOutcome mergeDocumentFromTemplate(const MergeRequest& request, OfficeRunner& runner,
                                          const DocumentTask& task, const MergeLog& log);

} // namespace pv
