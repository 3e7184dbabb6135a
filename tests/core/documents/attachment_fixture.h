#pragma once
// A data folder with one downloaded job in the local list, the scripted port and a word
// processor that records what it is asked to open and print, for the attachment tests.

#include "core/documents/attachment_commands.h"
#include "core/documents/word_processor.h"
#include "core/jobs/local_store.h"
#include "core/settings/settings.h"
#include "core/ui/job_list.h"
#include "support/scripted_ui.h"

#include <QTemporaryDir>
#include <memory>

namespace pv::test {

class RecordingWordProcessor : public WordProcessor {
public:
    QStringList opened;
    QStringList printed;
    DocumentOutcome openOutcome;
    PrintOutcome printOutcome;

    DocumentOutcome mergeDocument(const MergeRequest&, const DocumentTask&) override;
    DocumentOutcome openForEditing(const QString& path) override;
    bool isOpenForEditing(const QString& path) const override { return opened.contains(path); }
    PrintOutcome printDocument(const QString& path, const DocumentTask& task) override;
    StatisticsRun readStatistics(const QStringList&, StatisticsDepth, const DocumentTask&,
                                 const std::function<void(qsizetype)>&) override;
};

struct AttachmentFixture {
    // The job lies in Type1 under `jobName`; it is the local list's only row, selected.
    explicit AttachmentFixture(
        const QString& jobName = QStringLiteral("D~07240015_100210045107.wav"));

    QString path(const QString& relativePath) const { return data.filePath(relativePath); }
    // Writes a file of the data folder (or an absolute path), `size` bytes.
    QString write(const QString& relativePath, qint64 size = 10) const;
    QString jobName() const { return list.caption(0); }
    QString documents(const QString& name) const { return path("Documents/" + name); }
    QStringList documentNames() const;
    // Marks a file as open in LibreOffice on another computer: its lock file beside it.
    void lockAsOpen(const QString& relativePath) const;

    QTemporaryDir data;
    QTemporaryDir outside;
    Settings settings;
    QStringList permissions;
    JobList list;
    ScriptedUi ui;
    QStringList logLines;
    std::unique_ptr<LocalStore> store;
    RecordingWordProcessor wordProcessor;
    QStringList statusTexts;
    std::unique_ptr<AttachmentJob> job;
};

} // namespace pv::test
