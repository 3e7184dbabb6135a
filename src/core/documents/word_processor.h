#pragma once
// The word-processor port: every call the program makes on the word processor. The new-document
// dialog merges and opens, the attachments window and the template list open for editing and
// print, the reports read statistics. The adapter (libreoffice_writer.h) owns how.

#include "core/documents/document_outcome.h"
#include "core/documents/document_statistics.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace pv {

struct MergeRequest {
    QString templatePath; // .docx, .odt or .doc
    QString headerPath;   // the job's header file: field names, then values
    QString documentPath; // must not exist yet; its format is the template's
    QString insertText;   // put before the template's text, one paragraph per line
};

class WordProcessor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Writes the template merged with the header's values to documentPath. The document appears
    // there complete or not at all.
    virtual DocumentOutcome mergeDocument(const MergeRequest& request,
                                          const DocumentTask& task) = 0;

    // Starts the word processor on the document for the user; documentOpened and documentClosed
    // follow as the word processor opens and closes it.
    virtual DocumentOutcome openForEditing(const QString& path) = 0;
    virtual bool isOpenForEditing(const QString& path) const = 0;

    // Prints on the default printer.
    virtual PrintOutcome printDocument(const QString& path, const DocumentTask& task) = 0;

    // Reads many documents at once; documentDone(i) follows as paths[i] is finished.
    virtual StatisticsRun
    readStatistics(const QStringList& paths, StatisticsDepth depth, const DocumentTask& task,
                   const std::function<void(qsizetype)>& documentDone = {}) = 0;

signals:
    void documentOpened(const QString& path);
    // Also when a document opened for editing never opened (a read-only open makes no lock).
    void documentClosed(const QString& path);
};

} // namespace pv
