/*
 * Runs the start-up archive pass. ArchiveOldFiles picks the year folder for (now − `ArchiveDays`),
 * creates it when missing, and then runs a StartupPass over the local jobs. The pass first moves
 * each finished job whose files are all old, all of them or none. It then moves old files that
 * belong to no job, folder by folder. One counter, m_moved, is shared by both phases and ends the
 * pass. The LocalJobs listing is built once per pass, and a job moved whole is forgotten from it.
 */
#include "core/jobs/archive_pass.h"

#include "core/jobs/archive_folder.h"
#include "core/jobs/archive_move.h"
#include "core/jobs/job_file_folder.h"
#include "core/jobs/local_jobs.h"
#include "core/jobs/local_paths.h"
#include "core/jobs/local_store.h"
#include "core/jobs/office_lock.h"
#include "core/settings/private_files.h"
#include "core/ui/product_texts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <vector>

namespace pv {

namespace {

// full() turns true only once more than 100 files have moved. It is checked before each job, and a
// job's moves are never cut short, so one job can take the count past 100.
constexpr int MovesBeforeStop = 100;      // the pass ends once more than this many files moved
// Stray files whose suffix is longer than three characters are left alone: "a.doc" can move,
// "a.docx" stays. A name without a suffix passes this test.
constexpr int LongestListedExtension = 3; // files of no job: the pass lists "*.???"
// Matched against the first letter of the job's name.
const QString FinishedStatuses = QStringLiteral("UCET"); // what the purge takes too

struct Move {
    QString source;
    QString target;
};

void writeReadMe(const QString& archive) {
    savePrivateFile(QDir(archive).filePath(QStringLiteral("ReadMe.txt")),
                    QStringLiteral("Archive folder for %1.\r\n").arg(ShortProductName).toUtf8());
}

// For example, a count of 2 gives type1, type2, Headers, Documents, Documents/Done, in that order.
QStringList sourceFolders(int jobTypeFolderCount) {
    QStringList folders;
    for (int jobType = 1; jobType <= jobTypeFolderCount; ++jobType)
        folders << QStringLiteral("type%1").arg(jobType);
    folders << QStringLiteral("Headers") << QStringLiteral("Documents")
            << QStringLiteral("Documents/Done");
    return folders;
}

class StartupPass {
public:
    StartupPass(const LocalStore& store, const QDir& yearFolder, const QDateTime& oldest)
        : m_store(store), m_jobs(store.dataFolder, store.settings), m_yearFolder(yearFolder),
          m_oldest(oldest) {}

    // Jobs go first, so their files are moved as whole jobs before the stray-file scan. When
    // moveFilesOfNoJob gives false, the folders after it are not visited.
    void run() {
        for (const LocalJob& job : m_jobs.jobs()) {
            if (full())
                return;
            if (const std::optional<std::vector<Move>> moves = jobMoves(job);
                moves && moveTogether(*moves))
                m_jobs.forget(job);
        }
        for (const QString& source : sourceFolders(m_store.jobTypeFolderCount))
            if (!moveFilesOfNoJob(source))
                return;
    }

private:
    bool full() const { return m_moved > MovesBeforeStop; }

    bool isOld(const QString& path) const { return QFileInfo(path).lastModified() < m_oldest; }

    // The moves that archive a job, documents before the voice file, or nothing when it stays.
    std::optional<std::vector<Move>> jobMoves(const LocalJob& job) const {
        // A job in a type folder above jobTypeFolderCount, or whose status is not finished, stays.
        if (job.jobType > m_store.jobTypeFolderCount || !FinishedStatuses.contains(job.name.at(0)))
            return std::nullopt;
        const QDir data(m_store.dataFolder);
        const OwnFiles files = m_jobs.ownFiles(job);
        std::vector<Move> moves;
        const auto add = [&](const QString& sourceFolder, const QString& archived,
                             const QString& name) {
            moves.push_back(Move{QDir(sourceFolder).filePath(name),
                                 m_yearFolder.filePath(archived + u'/' + name)});
        };
        for (const QString& header : files.headers)
            add(data.filePath(QStringLiteral("Headers")), QStringLiteral("Headers"), header);
        for (const QString& document : files.documents)
            add(data.filePath(QStringLiteral("Documents")), QStringLiteral("Documents"), document);
        for (const QString& document : files.done)
            add(documentsDoneFolder(m_store.dataFolder), QStringLiteral("Documents/Done"),
                document);
        // The voice file is added last. It therefore moves after its headers and documents, and on
        // a rollback it is never put back, because it was the failing or the unreached move.
        add(QFileInfo(job.path).path(), job.typeFolder, job.name);
        // A single file that is new enough or open in LibreOffice keeps the whole job. This is
        // checked before anything moves.
        for (const Move& move : moves)
            if (!isOld(move.source) || isOpenInOffice(move.source))
                return std::nullopt;
        return moves;
    }

    // All of the moves or none: a failed one puts back those made before it.
    bool moveTogether(const std::vector<Move>& moves) {
        for (std::size_t done = 0; done < moves.size(); ++done) {
            const Move& move = moves[done];
            if (makePrivateFolder(QFileInfo(move.target).path()) &&
                moveWithoutReplacing(move.source, move.target))
                continue;
            // The post-decrement walks back from the move before the failed one. A failure at
            // index 2 puts back 1 and then 0; the failed move itself moved nothing.
            while (done-- > 0)
                putBack(moves[done]);
            return false;
        }
        // Only a job that moved whole adds to the count.
        m_moved += int(moves.size());
        return true;
    }

    void putBack(const Move& move) const {
        // The move back also refuses to replace. If something now sits at the source, the file
        // stays in the archive, and this is logged only when the store has a log.
        if (!moveWithoutReplacing(move.target, move.source) && m_store.log)
            m_store.log(QStringLiteral("*** Error:  Could not put back ") +
                        QDir::toNativeSeparators(move.source) + QStringLiteral(" from ") +
                        QDir::toNativeSeparators(move.target));
    }

    // Moves the old files of a source folder that belong to no job. Gives false once the pass
    // has to stop.
    bool moveFilesOfNoJob(const QString& source) {
        // A folder that is missing or does not resolve inside the data folder is skipped, and the
        // pass goes on.
        const QString folder = localStorePath(m_store.dataFolder, source);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return true;
        // In a type folder a file belongs to a job when LocalJobs finds it there. In Headers and
        // the Documents folders it belongs to one when any job claims its name.
        const bool typeFolder = jobTypeOfFolder(source) != 0;
        const QString canonicalRoot = QFileInfo(m_store.dataFolder).canonicalFilePath();
        const QDir target(m_yearFolder.filePath(source));
        bool targetMade = false;
        const QFileInfoList files =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
        for (const QFileInfo& file : files) {
            const QString name = file.fileName();
            if (!isPlainFileName(name) || file.suffix().size() > LongestListedExtension ||
                !staysInsideDataFolder(file, canonicalRoot) || !isOld(file.filePath()) ||
                (typeFolder ? m_jobs.find(source, name) != nullptr : m_jobs.belongsToAJob(name)))
                continue;
            // The target folder is made once, at the first file to move. If it cannot be made,
            // this folder is skipped but the pass continues.
            if (!targetMade && !(targetMade = makePrivateFolder(target.path())))
                return true;
            // A failed move, for example because the name is already archived, is not counted.
            if (!moveWithoutReplacing(file.filePath(), target.filePath(name)))
                continue;
            // The limit is checked after each counted file. False tells run to stop.
            if (++m_moved; full())
                return false;
        }
        return true;
    }

    const LocalStore& m_store;
    LocalJobs m_jobs;
    QDir m_yearFolder;
    QDateTime m_oldest;
    int m_moved = 0;
};

} // namespace

void ArchiveOldFiles(const LocalStore& store) {
    const QString archive = archiveFolder(store.dataFolder, store.settings);
    if (archive.isEmpty())
        return;
    // The year comes from the cutoff day, not from today. With `ArchiveDays` 30, a pass run early
    // in January files into the previous year, whereas RemoveOrArchiveFile uses the current year.
    const QDateTime oldest = QDateTime::currentDateTime().addDays(-store.settings.ArchiveDays);
    const QDir yearFolder(QDir(archive).filePath(QString::number(oldest.date().year())));
    // ReadMe.txt goes into the archive folder itself, and only when this year folder had to be
    // made.
    if (!yearFolder.exists()) {
        if (!makePrivateFolder(yearFolder.path()))
            return;
        writeReadMe(archive);
    }
    StartupPass(store, yearFolder, oldest).run();
}

} // namespace pv
