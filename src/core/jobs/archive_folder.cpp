#include "core/jobs/archive_folder.h"

#include "core/jobs/archive_move.h"
#include "core/jobs/local_paths.h"
#include "core/jobs/local_store.h"
#include "core/settings/data_folder.h"
#include "core/settings/private_files.h"
#include "core/ui/product_texts.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace pv {

namespace {

constexpr int MovesBeforeStop = 100;      // the pass ends once more than this many files moved
constexpr int LongestListedExtension = 3; // the pass lists "*.???"

// The plain names a relative path is made of, or nothing when one of them is not plain.
std::optional<QStringList> plainNames(const QString& relativePath) {
    const QStringList names = QString(relativePath).replace(u'\\', u'/').split(u'/');
    for (const QString& name : names)
        if (!isPlainFileName(name))
            return std::nullopt;
    return names;
}

// The job type of a type folder's name ("Type3" on disk, "type3" in the list), else 0.
int jobTypeOf(const QString& folderName) {
    static const QRegularExpression typeFolder(QStringLiteral("^type([1-9][0-9]*)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = typeFolder.match(folderName);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The archive files type folders under their lower-case name, whatever case the caller used,
// so that purges and start-up passes fill one folder per job type.
QString archiveRelativePath(QStringList names) {
    if (const int jobType = jobTypeOf(names.first()))
        names.first() = QStringLiteral("type%1").arg(jobType);
    return names.join(u'/');
}

bool liesInside(const QString& canonicalPath, const QString& canonicalRoot) {
    return !canonicalRoot.isEmpty() &&
           (canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + u'/'));
}

void writeReadMe(const QString& archive) {
    savePrivateFile(QDir(archive).filePath(QStringLiteral("ReadMe.txt")),
                    QStringLiteral("Archive folder for %1.\r\n").arg(ShortProductName).toUtf8());
}

QStringList sourceFolders(int jobTypeFolderCount) {
    QStringList folders;
    for (int jobType = 1; jobType <= jobTypeFolderCount; ++jobType)
        folders << QStringLiteral("type%1").arg(jobType);
    folders << QStringLiteral("Headers") << QStringLiteral("Documents")
            << QStringLiteral("Documents/Done");
    return folders;
}

// Moves the files of one source folder last written before `oldest` into the same folder under
// the year folder. Gives false once the pass has to stop.
bool moveOldFiles(const QString& dataFolder, const QString& source, const QDateTime& oldest,
                  const QDir& yearFolder, int& moved) {
    const QString folder = localStorePath(dataFolder, source);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return true;
    const QString canonicalRoot = QFileInfo(dataFolder).canonicalFilePath();
    const QString target = yearFolder.filePath(source);
    bool targetMade = false;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& file : files) {
        if (!isPlainFileName(file.fileName()) || file.suffix().size() > LongestListedExtension ||
            !staysInsideDataFolder(file, canonicalRoot) || file.lastModified() >= oldest)
            continue;
        if (!targetMade && !(targetMade = makePrivateFolder(target)))
            return true;
        if (moveWithoutReplacing(file.filePath(), QDir(target).filePath(file.fileName())) &&
            ++moved > MovesBeforeStop)
            return false;
    }
    return true;
}

} // namespace

QString archiveFolder(const QString& dataFolder, const Settings& settings) {
    if (settings.ArchiveDir == Settings().ArchiveDir)
        return QDir(dataFolder).absoluteFilePath(QStringLiteral("Archive"));
    return QDir::isAbsolutePath(settings.ArchiveDir) ? QDir::cleanPath(settings.ArchiveDir)
                                                     : QString();
}

bool archiveFolderIsReady(const QString& dataFolder, const Settings& settings) {
    const QString archive = archiveFolder(dataFolder, settings);
    if (archive.isEmpty())
        return false;
    if (settings.ArchiveDir == Settings().ArchiveDir)
        return makePrivateFolder(archive);
    return QFileInfo(archive).isDir();
}

QString localStorePath(const QString& dataFolder, const QString& relativePath) {
    const std::optional<QStringList> names = plainNames(relativePath);
    if (!names)
        return {};
    QStringList rest = *names;
    QString folder = dataFolder;
    if (const int jobType = jobTypeOf(rest.first())) {
        folder = jobTypeFolder(dataFolder, jobType);
        rest.removeFirst();
    }
    const QFileInfo entry(rest.isEmpty() ? folder : QDir(folder).filePath(rest.join(u'/')));
    const QString canonicalRoot = QFileInfo(dataFolder).canonicalFilePath();
    if (!liesInside(QFileInfo(entry.absolutePath()).canonicalFilePath(), canonicalRoot) ||
        !staysInsideDataFolder(entry, canonicalRoot))
        return {};
    return entry.absoluteFilePath();
}

bool RemoveOrArchiveFile(const QString& dataFolder, const Settings& settings,
                         const QString& relativePath) {
    const QString source = localStorePath(dataFolder, relativePath);
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return false;
    if (!settings.DoArchive)
        return QFile::remove(source);
    const QString archive = archiveFolder(dataFolder, settings);
    if (archive.isEmpty())
        return false;
    const QString target =
        QDir(archive).filePath(QString::number(QDate::currentDate().year()) + u'/' +
                               archiveRelativePath(*plainNames(relativePath)));
    return makePrivateFolder(QFileInfo(target).path()) && moveWithoutReplacing(source, target);
}

void ArchiveOldFiles(const LocalStore& store) {
    const QString archive = archiveFolder(store.dataFolder, store.settings);
    if (archive.isEmpty())
        return;
    const QDateTime oldest = QDateTime::currentDateTime().addDays(-store.settings.ArchiveDays);
    const QDir yearFolder(QDir(archive).filePath(QString::number(oldest.date().year())));
    if (!yearFolder.exists()) {
        if (!makePrivateFolder(yearFolder.path()))
            return;
        writeReadMe(archive);
    }
    int moved = 0;
    for (const QString& source : sourceFolders(store.jobTypeFolderCount))
        if (!moveOldFiles(store.dataFolder, source, oldest, yearFolder, moved))
            return;
}

} // namespace pv
