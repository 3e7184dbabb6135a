#pragma once
// The word-processor port on LibreOffice Writer. Merges are done natively where the format
// allows; conversions, printing and laid-out statistics run LibreOffice in the background on
// profiles of its own; editing starts the user's own LibreOffice and follows its lock files.

#include "core/documents/editing_watch.h"
#include "core/documents/office_runner.h"
#include "core/documents/word_processor.h"

#include <functional>

namespace pv {

struct Settings;

class LibreOfficeWriter : public WordProcessor {
    Q_OBJECT
public:
    using Log = std::function<void(const QString&)>;

    // `settings` (WordProcessor) is read at each use; `log` is the transfer log's writer.
    LibreOfficeWriter(const Settings& settings, Log log, const QString& workFolder,
                      QObject* parent = nullptr);

    DocumentOutcome mergeDocument(const MergeRequest& request, const DocumentTask& task) override;
    DocumentOutcome openForEditing(const QString& path) override;
    bool isOpenForEditing(const QString& path) const override;
    PrintOutcome printDocument(const QString& path, const DocumentTask& task) override;
    StatisticsRun readStatistics(const QStringList& paths, StatisticsDepth depth,
                                 const DocumentTask& task,
                                 const std::function<void(qsizetype)>& documentDone = {}) override;

    OfficeRunner& runner() { return m_runner; }
    EditingWatch& editingWatch() { return m_watch; }

private:
    void log(const QString& line) const;

    const Settings& m_settings;
    Log m_log;
    OfficeRunner m_runner;
    EditingWatch m_watch;
};

} // namespace pv
