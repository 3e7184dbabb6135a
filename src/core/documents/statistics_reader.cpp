/*
 * Gathers statistics for a list of documents in two passes. Each document is first counted here
 * with countDocumentText; documents that need layout, or that could not be counted here, become
 * office jobs. All jobs then go to one office run of the statistics macro through a list file in a
 * private scratch folder, and result lines are taken from the result file both as progress during
 * the run and once after it. Every document reaches documentDone exactly once, from countHere,
 * take or finishUnread, and every job left without a result gets a problem.
 */
#include "core/documents/statistics_reader.h"

#include "core/documents/busy_scope.h"
#include "core/documents/office_profile.h"
#include "core/documents/office_runner.h"
#include "core/documents/statistics_macro.h"
#include "core/documents/text_statistics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

namespace pv {

namespace {

// Copies the text counts only; pages and lines are left to the office.
void takeCounts(const TextCounts& counts, DocumentStatistics& statistics) {
    statistics.paragraphs = counts.paragraphs;
    statistics.words = counts.words;
    statistics.characters = counts.characters;
    statistics.charactersWithSpaces = counts.charactersWithSpaces;
    statistics.created = counts.created;
}

// A document the office reads for us: laid out, or copied to .docx to be counted here.
struct OfficeJob {
    // Index into m_paths and m_run.documents; the job's own position in m_jobs is the index the
    // macro reports.
    qsizetype document;
    // A file name inside the scratch folder, e.g. "3.docx" for document 3, where the office stores
    // its .docx conversion.
    QString copy; // empty: the document is counted here already
    bool done = false;
};

class StatisticsRunner {
public:
    StatisticsRunner(OfficeRunner& runner, const QStringList& paths, StatisticsDepth depth,
                     const DocumentTask& task, const std::function<void(qsizetype)>& documentDone)
        : m_runner(runner), m_paths(paths), m_depth(depth), m_task(task),
          m_documentDone(documentDone) {
        // One entry per path, in path order, so every result is filled in by index.
        m_run.documents.resize(paths.size());
    }

    StatisticsRun run() {
        for (qsizetype i = 0; i < m_paths.size(); ++i)
            countHere(i);
        if (!m_jobs.isEmpty())
            runOffice();
        return m_run;
    }

private:
    // At Text depth a document counted here is finished at once; at other depths it still goes to
    // the office for pages and lines but needs no copy. A document that cannot be counted here is
    // converted by the office and counted from the .docx copy afterwards.
    void countHere(qsizetype i) {
        DocumentStatistics& statistics = m_run.documents[i];
        if (!QFileInfo(m_paths[i]).isFile()) {
            statistics.problem = QStringLiteral("The document does not exist.");
            done(i);
            return;
        }
        QString why;
        if (const std::optional<TextCounts> counts = countDocumentText(m_paths[i], &why)) {
            takeCounts(*counts, statistics);
            if (m_depth == StatisticsDepth::Text) {
                done(i);
                return;
            }
            m_jobs.append({i, QString()});
            return;
        }
        m_jobs.append({i, QStringLiteral("%1.docx").arg(i)});
    }

    void done(qsizetype i) {
        if (m_documentDone)
            m_documentDone(i);
    }

    // The work folder is made private first because the scratch folder's template lies inside it.
    // QTemporaryDir removes the scratch folder with its list, results and copies when it leaves
    // scope, which is after the last readResults().
    void runOffice() {
        BusyScope busy(m_task);
        busy.say(
            m_jobs.size() == 1
                ? QStringLiteral("Reading the statistics of 1 document ...")
                : QStringLiteral("Reading the statistics of %1 documents ...").arg(m_jobs.size()));
        if (!makePrivateFolder(m_runner.workFolder())) {
            finishUnread(QStringLiteral("The folder %1 cannot be written.")
                             .arg(QDir::toNativeSeparators(m_runner.workFolder())));
            return;
        }
        QTemporaryDir scratch(m_runner.workFolder() + QStringLiteral("/run-XXXXXX"));
        m_scratch = scratch.path();
        const QString list = scratch.filePath(QStringLiteral("documents.txt"));
        m_resultsPath = scratch.filePath(QStringLiteral("results.txt"));
        if (!scratch.isValid() || !writeList(list)) {
            finishUnread(QStringLiteral("The folder %1 cannot be written.")
                             .arg(QDir::toNativeSeparators(scratch.path())));
            return;
        }
        OfficeProcessOptions options;
        options.environment.insert(StatisticsListVariable, list);
        options.environment.insert(StatisticsResultVariable, m_resultsPath);
        // Fresh result lines count as progress and restart the idle time-out, so the time-out
        // measures the gap between results rather than the whole batch.
        options.progressed = [this] { return readResults(); };
        const OfficeRunResult office = m_runner.run({StatisticsMacroUrl}, options, m_task);
        // A final read picks up lines written after the last progress check, such as the last
        // result just before the office quit.
        readResults();
        // Either way, jobs still without a result get a problem: the run's own failure, the
        // macro's ABORTED reason, or a general one.
        if (!office.outcome.ok()) {
            m_run.error = office.outcome.error;
            m_run.cancelled = office.outcome.cancelled;
            finishUnread(office.outcome.error);
        } else {
            finishUnread(m_aborted.isEmpty() ? QStringLiteral("The word processor did not read it.")
                                             : m_aborted);
        }
    }

    bool writeList(const QString& path) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // The same flag goes on every line, so the macro lays out all jobs or none.
        const QByteArray layout = m_depth == StatisticsDepth::Layout ? "1" : "0";
        for (const OfficeJob& job : m_jobs) {
            const QByteArray copy =
                job.copy.isEmpty()
                    ? QByteArray("-")
                    : QUrl::fromLocalFile(QDir(m_scratch).filePath(job.copy)).toEncoded();
            // Both document and copy are written as encoded file URLs, so a tab or newline in a
            // file name is percent-encoded and cannot split the line.
            file.write(QUrl::fromLocalFile(QFileInfo(m_paths[job.document]).absoluteFilePath())
                           .toEncoded() +
                       '\t' + copy + '\t' + layout + '\n');
        }
        return file.commit();
    }

    // Takes the result lines written since the last look; true when there were any.
    bool readResults() {
        // Reopened on each call and read from the byte offset already taken; a missing file,
        // before the macro's first result, gives false.
        QFile results(m_resultsPath);
        if (!results.open(QIODevice::ReadOnly) || !results.seek(m_resultsRead))
            return false;
        const QByteArray fresh = results.readAll();
        // Only whole lines are taken; a partial last line waits for the next call. E.g. fresh
        // "0\tOK\t3\t80\n1\tOK" gives complete 10, so the line for job 1 stays unread. With no
        // newline, lastIndexOf gives -1 and complete is 0.
        const qsizetype complete = fresh.lastIndexOf('\n') + 1;
        m_resultsRead += complete;
        // The piece after the final newline is empty; it parses as no index and is ignored.
        for (const QByteArray& line : fresh.left(complete).split('\n')) {
            const QList<QByteArray> fields = line.trimmed().split('\t');
            // Kept for the jobs still unread at the end; "END" is neither ABORTED nor a number, so
            // it changes nothing.
            if (fields.first() == "ABORTED")
                m_aborted = QString::fromUtf8(fields.value(1));
            bool isIndex = false;
            const qsizetype index = fields.first().toLongLong(&isIndex);
            // Out-of-range indices and repeated results for a finished job are ignored.
            if (isIndex && index >= 0 && index < m_jobs.size() && !m_jobs[index].done)
                take(m_jobs[index], fields);
        }
        return complete > 0;
    }

    // A FAILED line gives its reason from the third field. On OK, pages and lines are taken only
    // at Layout depth; a job with a copy is counted from the converted file, which is deleted
    // afterwards whether or not counting worked.
    void take(OfficeJob& job, const QList<QByteArray>& fields) {
        DocumentStatistics& statistics = m_run.documents[job.document];
        job.done = true;
        if (fields.value(1) != "OK") {
            statistics.problem = QString::fromUtf8(fields.value(2));
        } else {
            if (m_depth == StatisticsDepth::Layout) {
                statistics.pages = fields.value(2).toInt();
                statistics.lines = fields.value(3).toInt();
            }
            if (!job.copy.isEmpty()) {
                const QString copy = QDir(m_scratch).filePath(job.copy);
                QString why;
                if (const std::optional<TextCounts> counts = countDocumentText(copy, &why))
                    takeCounts(*counts, statistics);
                else
                    statistics.problem = why;
                QFile::remove(copy);
            }
        }
        done(job.document);
    }

    // Gives every job still without a result the same problem and reports it done.
    void finishUnread(const QString& problem) {
        for (OfficeJob& job : m_jobs) {
            if (job.done)
                continue;
            job.done = true;
            m_run.documents[job.document].problem = problem;
            done(job.document);
        }
    }

    OfficeRunner& m_runner;
    // References to the caller's arguments; the runner lives only for one readDocumentStatistics
    // call, so they outlive it.
    const QStringList& m_paths;
    const StatisticsDepth m_depth;
    const DocumentTask& m_task;
    const std::function<void(qsizetype)>& m_documentDone;
    StatisticsRun m_run;
    QList<OfficeJob> m_jobs;
    QString m_scratch;
    QString m_resultsPath;
    // Byte offset in the result file just past the last complete line taken.
    qint64 m_resultsRead = 0;
    // The reason from an ABORTED line; empty when the macro did not abort.
    QString m_aborted;
};

} // namespace

// documentDone receives each path's index as soon as that document's statistics are final, which
// may be during the office run.
StatisticsRun readDocumentStatistics(OfficeRunner& runner, const QStringList& paths,
                                     StatisticsDepth depth, const DocumentTask& task,
                                     const std::function<void(qsizetype)>& documentDone) {
    return StatisticsRunner(runner, paths, depth, task, documentDone).run();
}

} // namespace pv
