/*
 * Builds and updates the local job list from the data folder's numbered type folders, Headers and
 * Documents. LoadLocalFiles either scans every type folder or adds one named file. Both go through
 * a Scan, which reads the Headers, Documents and done folders into JobFolders once and turns each
 * listed voice file into a row with size, length, dates, header columns and state image.
 * ReadJobHeader and ChangeLocalStatus rework one row, building JobFolders that hold only that
 * job's files. Every name taken from disk must pass isPlainFileName and staysInsideDataFolder
 * before it is used as a path.
 */
#include "core/jobs/local_store.h"

#include "core/jobs/attachment_state.h"
#include "core/jobs/display_format.h"
#include "core/jobs/extension_rules.h"
#include "core/jobs/file_stamp.h"
#include "core/jobs/header_file.h"
#include "core/jobs/job_file_folder.h"
#include "core/jobs/job_list_commands.h"
#include "core/jobs/job_name.h"
#include "core/jobs/job_row_texts.h"
#include "core/jobs/local_paths.h"
#include "core/settings/data_folder.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/user_interface.h"

#include <QDir>
#include <QDirIterator>
#include <cmath>
#include <optional>
#include <vector>

namespace pv {

namespace {

// The prefixes given to JobFileFolder::jobFiles ahead of the job's pattern, for header searches
// and for document searches.
const QString HeaderPrefix = QStringLiteral("_?");
const QString DocumentPrefix = QStringLiteral("??");
const QString HeaderExtension = QStringLiteral(".hdr");
const QString AnyExtension = QStringLiteral(".*");
const QString LoadingLine = QStringLiteral("Please wait.  Loading local files.");
// loadAllFiles scans folders 1 to at least 9, even when jobTypeFolderCount is lower.
constexpr int MinimumJobTypes = 9;
// While the busy window shows, its last line is rewritten on every 100th counted file.
constexpr int ProgressEvery = 100;
// Names of two characters or fewer never become rows.
constexpr int ShortestName = 2;
// QFileInfo::suffix is the text after the last dot, so "x.wav" (3) is kept and "x.wave" (4) is
// skipped.
constexpr int LongestScanExtension = 3; // the scan lists "*.???"

// The local folders a scan reads once, so that finding a job's files does not list them again.
struct JobFolders {
    // Resolved once and passed to every folder read, so that link targets are compared with the
    // real data folder path.
    QString canonicalRoot;
    JobFileFolder headers;
    JobFileFolder documents;
    JobFileFolder done;

    // Lists all three folders in full, for a scan of every type folder.
    explicit JobFolders(const QString& dataFolder)
        : canonicalRoot(QFileInfo(dataFolder).canonicalFilePath()),
          headers(JobFileFolder::read(QDir(dataFolder).filePath("Headers"), canonicalRoot)),
          documents(JobFileFolder::read(QDir(dataFolder).filePath("Documents"), canonicalRoot)),
          done(JobFileFolder::read(documentsDoneFolder(dataFolder), canonicalRoot)) {}

    // Only one job's files, for work on a single row.
    JobFolders(const QString& dataFolder, const QString& jobName)
        : canonicalRoot(QFileInfo(dataFolder).canonicalFilePath()),
          headers(
              JobFileFolder::readJob(QDir(dataFolder).filePath("Headers"), canonicalRoot, jobName)),
          documents(JobFileFolder::readJob(QDir(dataFolder).filePath("Documents"), canonicalRoot,
                                           jobName)),
          done(JobFileFolder::readJob(documentsDoneFolder(dataFolder), canonicalRoot, jobName)) {}
};

// Running sums for the status bar. hidden counts only files dropped by the age filter; counted
// moves only while the busy window is visible.
struct ScanTotals {
    qint64 kilobytes = 0;
    double minutes = 0.0;
    int hidden = 0;
    int counted = 0;
};

// Gives the first match that jobFiles returns, as a path relative to the data folder, or empty
// when the job has no header.
QString firstHeader(const JobFileFolder& headers, const Settings& settings, const QString& name) {
    const QStringList found =
        headers.jobFiles(HeaderPrefix, JobFilePattern(name, settings.Host), HeaderExtension);
    return found.isEmpty() ? QString() : QStringLiteral("Headers/") + found.first();
}

// nullopt means there is no header file at all, and setHeaderColumns then blanks the header
// columns.
std::optional<QStringList> jobHeaderValues(const QString& dataFolder, const JobFolders& folders,
                                           const Settings& settings, const QString& name) {
    // The folder's reading left out links that lead out of the data folder.
    const QString header = firstHeader(folders.headers, settings, name);
    if (header.isEmpty())
        return std::nullopt;
    return readHeaderValues(dataFolder + u'/' + header);
}

// Pads the row first so that the header column indexes exist. With nullopt every header column is
// emptied, which clears stale values on a refresh. A header with fewer values than
// HeaderFieldCount leaves the rest empty through value(i).
void setHeaderColumns(QStringList& texts, const std::optional<QStringList>& values) {
    while (texts.size() < LocalColumnCount)
        texts.append(QString());
    for (int i = 0; i < HeaderFieldCount; ++i)
        texts[ColAccount + i] = values ? values->value(i) : QString();
}

// The first letter of the name and the job's attachment count in Documents and done choose the
// image; an empty name passes a null QChar.
int localStateImage(const QString& name, const JobFolders& folders, const Settings& settings) {
    const QChar letter = name.isEmpty() ? QChar() : name.at(0);
    return AttachmentStateImage(
        letter, CountLocalAttachments(name, folders.documents, folders.done, settings));
}

// One pass over local files. It holds the folders read once, the user names, a date writer, the
// totals and the age cutoff, which is fixed when the Scan is built from FilterDays.
class Scan {
public:
    explicit Scan(LocalStore& store)
        : m_store(store), m_folders(store.dataFolder), m_names(store.permissionList) {}
    Scan(LocalStore& store, const QString& jobName)
        : m_store(store), m_folders(store.dataFolder, jobName), m_names(store.permissionList) {}

    // The row of one file in a type folder, or nothing when the file is not listed.
    std::optional<JobRow> rowOf(const QFileInfo& file, const QString& typeText) {
        // Names and links are checked before the file is stamped, so nothing outside the data
        // folder is read.
        const QString name = file.fileName();
        if (!isPlainFileName(name) || !staysInsideDataFolder(file, m_folders.canonicalRoot))
            return std::nullopt;
        const FileStamp stamp = readFileStamp(file.filePath());
        // The age filter comes first, so an old file of any kind counts as hidden.
        const QChar first = name.at(0);
        if (isOlderThanFilter(stamp.modified) && first != u'N' && first != u'S' && first != u'.') {
            ++m_totals.hidden;
            return std::nullopt;
        }
        // Files rejected here are not counted as hidden.
        if (name.size() <= ShortestName || !isVoiceFile(name, m_store.settings))
            return std::nullopt;
        reportProgress();
        // Rounds to the nearest kilobyte: 1536 bytes is 1.5, which gives 2.
        const qint64 kilobytes = std::llround(double(stamp.size) / 1024.0);
        // Minutes come from the byte size and the rate configured for the file's extension.
        const double minutes = dictationMinutes(
            stamp.size, sizeRateKbPerMinute(fileExtension(name), m_store.settings));
        m_totals.kilobytes += kilobytes;
        m_totals.minutes += minutes;

        JobRow row;
        // Falls back to the modification time when the file system gives no creation time.
        const QDateTime created = stamp.created.isValid() ? stamp.created : stamp.modified;
        row.texts =
            jobRowTexts(name, typeText, m_names, kilobytes, minutes, m_dates.write(stamp.modified));
        row.texts.reserve(LocalColumnCount);
        // The created date follows the columns built by jobRowTexts, and the header columns come
        // after it.
        row.texts << m_dates.write(created);
        setHeaderColumns(row.texts,
                         jobHeaderValues(m_store.dataFolder, m_folders, m_store.settings, name));
        // The small image depends only on the first two characters of the name, its status.
        row.smallImage = StatusImage(name.left(2));
        row.stateImage = localStateImage(name, m_folders, m_store.settings);
        return row;
    }

    // The files of one type folder that the scan's mask "*.???" lists.
    std::vector<JobRow> typeFolderRows(int jobType) {
        std::vector<JobRow> rows;
        const QFileInfo folder(jobTypeFolder(m_store.dataFolder, jobType));
        // A missing folder, or a folder linked outside the data folder, gives no rows.
        if (!folder.isDir() || !staysInsideDataFolder(folder, m_folders.canonicalRoot))
            return rows;
        // The lower-cased folder name becomes the row's type text, e.g. "Type3" gives "type3".
        const QString typeText = folder.fileName().toLower();
        // Not recursive. Hidden and system files are listed too, so dot-files reach rowOf, where
        // they are exempt from the age filter.
        QDirIterator it(folder.filePath(), QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            const QFileInfo file = it.fileInfo();
            if (file.suffix().size() > LongestScanExtension)
                continue;
            if (auto row = rowOf(file, typeText))
                rows.push_back(std::move(*row));
        }
        return rows;
    }

    const ScanTotals& totals() const { return m_totals; }

private:
    // An unreadable time counts as older than any, as an invalid QDateTime compares.
    bool isOlderThanFilter(const QDateTime& modified) const {
        return !modified.isValid() || modified.toMSecsSinceEpoch() < m_oldest;
    }

    void reportProgress() {
        // Without a visible busy window nothing is counted or repainted.
        if (!m_store.ui.isBusyVisible())
            return;
        // processEvents lets the window repaint during a long scan, but only on every 100th file
        // to keep the cost down.
        if (++m_totals.counted % ProgressEvery == 0) {
            m_store.ui.replaceLastBusyLine(QStringLiteral("Please wait.  Loading local files: ") +
                                           QString::number(m_totals.counted));
            m_store.ui.processEvents();
        }
    }

    // m_store must stay declared before m_oldest, whose initializer reads m_store.settings.
    LocalStore& m_store;
    JobFolders m_folders;
    UserNames m_names;
    DateTimeWriter m_dates;
    ScanTotals m_totals;
    // Since the epoch, so that comparing a file's time with it asks no time-zone rules.
    qint64 m_oldest =
        QDateTime::currentDateTime().addDays(-m_store.settings.FilterDays).toMSecsSinceEpoch();
};

// Uses the list's own sort state once it has a sort column (not negative); otherwise CurSort1,
// with Ascending1 nonzero meaning ascending.
void sortBySavedColumn(LocalStore& store) {
    JobList& list = store.localList;
    if (list.sortColumn() >= 0)
        SortList(list, list.sortAscending(), list.sortColumn());
    else
        SortList(list, store.settings.Ascending1 != 0, store.settings.CurSort1);
}

// For example "1 job", "0 jobs", or "5 jobs (2 hidden)".
QString jobCountText(int rows, int hidden) {
    QString text =
        rows == 1 ? QStringLiteral("1 job") : QString::number(rows) + QStringLiteral(" jobs");
    if (hidden > 0)
        text += QStringLiteral(" (") + QString::number(hidden) + QStringLiteral(" hidden)");
    return text;
}

void showTotals(LocalStore& store, const ScanTotals& totals) {
    UserInterface& ui = store.ui;
    ui.setStatusPanel(StatusPanel::Jobs, jobCountText(store.localList.count(), totals.hidden));
    ui.setStatusPanel(StatusPanel::Size, QStringLiteral("Total Size:  ") +
                                             formatWholeNumber(double(totals.kilobytes)) +
                                             QStringLiteral("KB"));
    ui.setStatusPanel(StatusPanel::Length, QStringLiteral("Total Time:  ") +
                                               formatWholeNumber(totals.minutes) +
                                               QStringLiteral("min"));
    // The FTP panel is emptied after a local reload.
    ui.setStatusPanel(StatusPanel::Ftp, QString());
}

void loadAllFiles(LocalStore& store) {
    UserInterface& ui = store.ui;
    // The main window stays disabled while the scan runs; processEvents lets the busy window
    // appear before the scan blocks.
    ui.showBusy();
    ui.setMainWindowEnabled(false);
    ui.processEvents();
    ui.addBusyLine(LoadingLine);

    Scan scan(store);
    std::vector<JobRow> rows;
    for (int jobType = 1; jobType <= std::max(store.jobTypeFolderCount, MinimumJobTypes);
         ++jobType) {
        std::vector<JobRow> folderRows = scan.typeFolderRows(jobType);
        std::move(folderRows.begin(), folderRows.end(), std::back_inserter(rows));
    }
    // Replaces the whole list in one step, rather than appending row by row.
    store.localList.setRows(std::move(rows));
    sortBySavedColumn(store);

    ui.hideBusy();
    ui.setMainWindowEnabled(true);
    showTotals(store, scan.totals());
}

// A single file is named by its type folder and its name, both plain names, separated by a
// slash or a backslash.
void loadOneFile(LocalStore& store, const QString& path) {
    // "Type3\name" and "Type3/name" both give ["Type3", "name"]; any other count of parts, or a
    // part that is not a plain name, ends the call.
    const QStringList parts = QString(path).replace(u'\\', u'/').split(u'/');
    if (parts.size() != 2 || !isPlainFileName(parts[0]) || !isPlainFileName(parts[1]))
        return;
    const QFileInfo folder(QDir(store.dataFolder).filePath(parts[0]));
    const QFileInfo file(QDir(folder.filePath()).filePath(parts[1]));
    // Only the folder is checked for links here; rowOf checks the file itself.
    if (!file.isFile() || file.suffix().size() > LongestScanExtension ||
        !staysInsideDataFolder(folder, QFileInfo(store.dataFolder).canonicalFilePath()))
        return;
    // This Scan reads only this job's files, not the whole folders.
    Scan scan(store, parts[1]);
    auto row = scan.rowOf(file, parts[0].toLower());
    if (!row)
        return;
    // The added row is selected.
    row->selected = true;
    store.localList.appendRow(std::move(*row));
    sortBySavedColumn(store);
}

} // namespace

void LoadLocalFiles(LocalStore& store, const QString& path) {
    if (path.isEmpty())
        loadAllFiles(store);
    else
        loadOneFile(store, path);
}

void ReadJobHeader(LocalStore& store, int row) {
    // Rows out of range are ignored.
    if (row < 0 || row >= store.localList.count())
        return;
    JobRow updated = store.localList.row(row);
    const QString name = updated.texts.value(ColFileName);
    const JobFolders folders(store.dataFolder, name);
    setHeaderColumns(updated.texts,
                     jobHeaderValues(store.dataFolder, folders, store.settings, name));
    store.localList.setRow(row, std::move(updated));
}

QString FindJobFile(const QString& dataFolder, const Settings& settings, const QString& jobName,
                    const QString& extension) {
    const QString root = QFileInfo(dataFolder).canonicalFilePath();
    // Headers are searched only for ".hdr"; every other extension searches Documents.
    if (extension == HeaderExtension)
        return firstHeader(JobFileFolder::read(QDir(dataFolder).filePath("Headers"), root),
                           settings, jobName);
    const JobFileFolder documents =
        JobFileFolder::read(QDir(dataFolder).filePath("Documents"), root);
    for (const QString& name :
         documents.jobFiles(DocumentPrefix, JobFilePattern(jobName, settings.Host), extension))
        if (extension != AnyExtension || isDocument(name, settings))
            return QStringLiteral("Documents/") + name;
    return {};
}

QString FirstJobAttachment(const QString& dataFolder, const Settings& settings,
                           const QString& jobName) {
    const QString root = QFileInfo(dataFolder).canonicalFilePath();
    const JobFileFolder documents =
        JobFileFolder::read(QDir(dataFolder).filePath("Documents"), root);
    // Unlike FindJobFile, this returns the bare file name, without "Documents/".
    for (const QString& name :
         documents.jobFiles(DocumentPrefix, JobFilePattern(jobName, settings.Host), AnyExtension))
        if (!isVoiceFile(name, settings))
            return name;
    return {};
}

bool ChangeLocalStatus(LocalStore& store, QChar newLetter, int row, bool convertStat,
                       const QString& code) {
    if (row < 0 || row >= store.localList.count())
        return false;
    JobRow updated = store.localList.row(row);
    // Pads the row so that the column indexes written below exist.
    while (updated.texts.size() < LocalColumnCount)
        updated.texts.append(QString());
    const QString oldName = updated.texts.value(ColFileName);
    const QString typeText = updated.texts.value(ColType);
    QString newName = oldName;
    // With convertStat set, "S1…" becomes "S~…", and the letter step then makes it, for example,
    // "D~…". The test reads the old name's first letter.
    if (convertStat && oldName.startsWith(u'S') && newName.size() > 1)
        newName[1] = u'~';
    if (!newName.isEmpty())
        newName[0] = newLetter;
    // When the name is longer than 16 characters, the five characters from index 16 are replaced
    // by code.
    if (!code.isEmpty() && newName.size() > 16)
        newName.replace(16, 5, code);

    // The type number is read after the first four characters of the type text, so "type3" gives
    // 3.
    const QDir folder(jobTypeFolder(store.dataFolder, typeText.mid(4).toInt()));
    // Both names must be plain before renaming. QFile::rename also fails when the new name already
    // exists.
    const bool renamed = isPlainFileName(oldName) && isPlainFileName(newName) &&
                         QFile::rename(folder.filePath(oldName), folder.filePath(newName));
    if (!renamed) {
        if (store.log)
            store.log(QStringLiteral("Error changeing status: ") +
                      QDir::toNativeSeparators(typeText + u'/' + oldName));
        return false;
    }
    updated.texts[ColFileName] = newName;
    updated.texts[ColStatus] = StatusText(newName.left(2));
    updated.texts[ColTranscriptionist] = LookupUserName(mid(newName, 17, 5), store.permissionList);
    updated.smallImage = StatusImage(newName.left(2));
    // The state image is recomputed from the new name, reading only that job's files.
    updated.stateImage =
        localStateImage(newName, JobFolders(store.dataFolder, newName), store.settings);
    store.localList.setRow(row, std::move(updated));
    return true;
}

} // namespace pv
