/*
 * Decides where the program keeps its data and prepares that folder. resolveDataFolder picks the
 * path, and prepareDataFolder creates it, checks that files can be written in it and makes it the
 * current directory. createLocalFolders then adds the nine job-type folders and four named ones.
 * Job-type folders are matched without regard to case, so an existing folder keeps its own
 * spelling.
 */
#include "core/settings/data_folder.h"

#include "core/settings/private_files.h"

#include <QDir>
#include <QSet>
#include <QTemporaryFile>

namespace pv {

namespace {

QString withTrailingSlash(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString productFolder(const QString& userDataBase) {
    return QDir(userDataBase).filePath(QStringLiteral("Corvantek/Parlevox Transcriptionist"));
}

QSet<QString> lowerCaseSubfolders(const QString& folder) {
    QSet<QString> names;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        names.insert(name.toLower());
    return names;
}

} // namespace

DataFolderChoice resolveDataFolder(const QString& appDataDir, bool useInstallDir,
                                   const QString& userDataBase, const QString& programDir) {
    DataFolderChoice choice;
    if (!appDataDir.isEmpty()) {
        choice.path = withTrailingSlash(appDataDir);
    } else if (!userDataBase.isEmpty()) {
        // A fresh account may not have its per-user data folder yet: it is made, never
        // replaced by the program's folder, which may be shared or a system folder.
        choice.path = withTrailingSlash(productFolder(userDataBase));
        // Only this branch fills appDataDirToWrite; a given appDataDir leaves it empty.
        choice.appDataDirToWrite = choice.path;
    }
    if (useInstallDir)
        choice.path = withTrailingSlash(programDir);
    return choice;
}

QString prepareDataFolder(const QString& path) {
    // When both sources are empty the path stays empty, and this is the message for that case.
    if (path.isEmpty())
        return QStringLiteral("the account has no per-user data location (is HOME set?)");
    if (QString problem = makeWritableFolder(path); !problem.isEmpty())
        return problem;
    // From here on, relative paths resolve inside the data folder.
    if (!QDir::setCurrent(path))
        return QStringLiteral("it cannot be opened");
    return {};
}

QString makeWritableFolder(const QString& path) {
    QString error;
    if (!makePrivateFolder(path, &error))
        return error;
    // The probe file is removed when it goes out of scope; only whether it could be created
    // matters.
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral("write-check-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("files cannot be written in it (%1)").arg(probe.errorString());
    return {};
}

bool createLocalFolders(const QString& dataFolder, QString* failedFolder) {
    QStringList folders;
    for (int type = 1; type <= 9; ++type)
        folders << jobTypeFolder(dataFolder, type);
    for (const char* name : {"Documents", "Headers", "Voice", "Templates"})
        folders << QDir(dataFolder).filePath(QLatin1String(name));
    for (const QString& folder : folders) {
        if (!makePrivateFolder(folder)) {
            if (failedFolder)
                *failedFolder = folder;
            // Creation stops at the first folder that fails and names it; folders made before it
            // remain.
            return false;
        }
    }
    return true;
}

int countJobTypeFolders(const QString& dataFolder) {
    const QSet<QString> existing = lowerCaseSubfolders(dataFolder);
    // Nine job types always count. type10, type11 and so on add one each as long as there is no
    // gap, so type10 and type12 without type11 give 10.
    int count = 9;
    while (existing.contains(QStringLiteral("type%1").arg(count + 1)))
        ++count;
    return count;
}

QString jobTypeFolder(const QString& dataFolder, int jobType) {
    const QString wanted = QStringLiteral("type%1").arg(jobType);
    const QDir dir(dataFolder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (name.toLower() == wanted)
            return dir.filePath(name);
    // With no existing match, the capitalized spelling is used, for example Type4.
    return dir.filePath(QStringLiteral("Type%1").arg(jobType));
}

} // namespace pv
