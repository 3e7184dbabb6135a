/*
 * Supplies the attachment tests with a data folder that holds one downloaded job, and a word
 * processor that records paths instead of opening anything. The constructor creates the local
 * folders and writes the job into Type1. It then builds the LocalStore over the fixture's own
 * list, settings and scripted port and loads the files, so the job becomes row 0, which it
 * selects. Finally it creates the AttachmentJob for that row. The job sends its word-processor
 * requests to the recorder and its status texts into statusTexts.
 */
#include "attachment_fixture.h"

#include "core/settings/data_folder.h"
#include "core/ui/job_columns.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace pv::test {

// Merging fails every time with a fixed message, since these tests never merge.
DocumentOutcome RecordingWordProcessor::mergeDocument(const MergeRequest&, const DocumentTask&) {
    return DocumentOutcome::failure(QStringLiteral("not used here"));
}

// Records the path and returns whatever outcome the test placed in openOutcome.
DocumentOutcome RecordingWordProcessor::openForEditing(const QString& path) {
    opened << path;
    return openOutcome;
}

PrintOutcome RecordingWordProcessor::printDocument(const QString& path, const DocumentTask&) {
    printed << path;
    return printOutcome;
}

StatisticsRun RecordingWordProcessor::readStatistics(const QStringList&, StatisticsDepth,
                                                     const DocumentTask&,
                                                     const std::function<void(qsizetype)>&) {
    return {};
}

// The order matters: folders and the job file must exist before LoadLocalFiles, and row 0 must be
// loaded before the job takes its caption.
AttachmentFixture::AttachmentFixture(const QString& jobName) : list(localColumnCaptions()) {
    settings.TransID = QStringLiteral("77777");
    createLocalFolders(data.path());
    write("Type1/" + jobName, 1000);
    store.reset(new LocalStore{data.path(), settings, permissions, list, ui, 9,
                               [this](const QString& line) { logLines << line; }});
    LoadLocalFiles(*store, QString());
    list.setSelected(0, true);
    job.reset(new AttachmentJob{*store, settings, path("filebinder.ini"),
                                [this]() -> WordProcessor& { return wordProcessor; }, nullptr, 0,
                                list.caption(0),
                                [this](const QString& text) { statusTexts << text; }});
}

// Relative paths resolve under the data folder, absolute ones are used as they are, and missing
// parent folders are created. If opening fails, no file is written, but the path is still
// returned.
QString AttachmentFixture::write(const QString& relativePath, qint64 size) const {
    const QString target = QDir::isAbsolutePath(relativePath) ? relativePath : path(relativePath);
    QDir().mkpath(QFileInfo(target).path());
    QFile file(target);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(size, 'x'));
    return target;
}

// Writes ".~lock.<name>#" next to the file, holding a user and a host that differ from this
// computer.
void AttachmentFixture::lockAsOpen(const QString& relativePath) const {
    const QFileInfo file(QDir::isAbsolutePath(relativePath) ? relativePath : path(relativePath));
    QFile lock(file.dir().filePath(".~lock." + file.fileName() + "#"));
    if (lock.open(QIODevice::WriteOnly))
        lock.write("Tom Typist,tom,otherhost,14.12.2026 03:00,"
                   "file:///home/tom/.config/libreoffice/4;");
}

// Hidden files are listed so that lock files show up, sorted by name; subfolders such as Done are
// left out.
QStringList AttachmentFixture::documentNames() const {
    return QDir(path("Documents")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace pv::test
