/*
 * Finds the archive folder that `ArchiveDir` names, turns names relative to the data folder into
 * absolute paths of the local store, and deletes or archives one such file. plainNames checks each
 * part of a relative name, and localStorePath maps its job-type folder through jobTypeFolder and
 * keeps only paths whose parent resolves inside the data folder. RemoveOrArchiveFile takes its
 * source from localStorePath and builds its target from archiveRelativePath under the current
 * year. The file is then deleted, or handed to moveWithoutReplacing.
 */
#include "core/jobs/archive_folder.h"

#include "core/jobs/archive_move.h"
#include "core/jobs/local_jobs.h"
#include "core/jobs/local_paths.h"
#include "core/settings/data_folder.h"
#include "core/settings/private_files.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace pv {

namespace {

// The plain names a relative path is made of, or nothing when one of them is not plain.
std::optional<QStringList> plainNames(const QString& relativePath) {
    // The argument is const, so the replace works on a copy. Backslashes become "/" first, so
    // "type3\a.wav" and "type3/a.wav" give the same names; an empty part, as in "a//b", is checked
    // like any other.
    const QStringList names = QString(relativePath).replace(u'\\', u'/').split(u'/');
    for (const QString& name : names)
        if (!isPlainFileName(name))
            return std::nullopt;
    return names;
}

// The archive files type folders under their lower-case name, whatever case the caller used,
// so that purges and start-up passes fill one folder per job type.
QString archiveRelativePath(QStringList names) {
    // jobTypeOfFolder gives 0 for a folder that is no job type, and such a name stays as written.
    // When the first name is a job-type folder, it becomes "type<n>", so "TYPE3/a.wav" and
    // "type3/a.wav" land in one archive folder.
    if (const int jobType = jobTypeOfFolder(names.first()))
        names.first() = QStringLiteral("type%1").arg(jobType);
    return names.join(u'/');
}

// An empty root means the data folder could not be resolved, and then nothing counts as inside.
// The "/" suffix keeps "/data2/x" from passing for root "/data".
bool liesInside(const QString& canonicalPath, const QString& canonicalRoot) {
    return !canonicalRoot.isEmpty() &&
           (canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + u'/'));
}

} // namespace

// Comparing with a default-built Settings detects the default value, which maps to "<data
// folder>/Archive". Any other value must be absolute; it is cleaned, and a relative one gives
// empty.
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
    // Only the default folder is created here; a folder the user named must already be a
    // directory.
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
    // When the first name is a job-type folder, it is swapped for that type's real folder and
    // dropped from the rest. A bare "type3" then resolves to the folder itself.
    if (const int jobType = jobTypeOfFolder(rest.first())) {
        folder = jobTypeFolder(dataFolder, jobType);
        rest.removeFirst();
    }
    const QFileInfo entry(rest.isEmpty() ? folder : QDir(folder).filePath(rest.join(u'/')));
    // The parent folder is canonicalised, so a missing parent gives empty and fails liesInside.
    // staysInsideDataFolder then checks the entry itself.
    const QString canonicalRoot = QFileInfo(dataFolder).canonicalFilePath();
    if (!liesInside(QFileInfo(entry.absolutePath()).canonicalFilePath(), canonicalRoot) ||
        !staysInsideDataFolder(entry, canonicalRoot))
        return {};
    return entry.absoluteFilePath();
}

bool RemoveOrArchiveFile(const QString& dataFolder, const Settings& settings,
                         const QString& relativePath, QString* why) {
    // Stores the reason only when the caller passed `why`, and always gives false, so each failure
    // is a single return.
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QString shownPath = QDir::toNativeSeparators(relativePath);
    const QString source = localStorePath(dataFolder, relativePath);
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return fail(QStringLiteral("\"%1\" is not a file of the data folder.").arg(shownPath));
    // With archiving off the file is deleted. fail runs only when QFile::remove reports failure.
    if (!settings.DoArchive)
        return QFile::remove(source) ||
               fail(QStringLiteral("\"%1\" could not be deleted.").arg(shownPath));
    const QString archive = archiveFolder(dataFolder, settings);
    if (archive.isEmpty())
        return fail(QStringLiteral("The archive folder cannot be used."));
    // plainNames cannot give nothing here, because localStorePath already accepted the same name.
    // For example, "Headers\a.hdr" in year Y goes to "<archive>/Y/Headers/a.hdr".
    const QString target =
        QDir(archive).filePath(QString::number(QDate::currentDate().year()) + u'/' +
                               archiveRelativePath(*plainNames(relativePath)));
    // An existing target is refused before any folder is made.
    if (QFileInfo::exists(target))
        return fail(QStringLiteral("\"%1\" is already in this year's archive, as %2, and an "
                                   "archived file is never replaced.")
                        .arg(shownPath, QDir::toNativeSeparators(target)));
    // The year and type folders are made first. moveWithoutReplacing also refuses a target that
    // appeared after the check above.
    return (makePrivateFolder(QFileInfo(target).path()) && moveWithoutReplacing(source, target)) ||
           fail(QStringLiteral("\"%1\" could not be moved into the archive folder %2.")
                    .arg(shownPath, QDir::toNativeSeparators(QFileInfo(target).path())));
}

} // namespace pv
