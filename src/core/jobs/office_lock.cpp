/*
 * Decides whether a document is open in LibreOffice. It reads the lock file beside the document
 * and, when the lock comes from this host, looks through Linux /proc for soffice.bin processes
 * whose profile folder matches the lock's profile URL. isOpenInOffice combines readOfficeLock and
 * isOfficeLockStale; a lock from another host never counts as stale.
 */
#include "core/jobs/office_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

namespace pv {

namespace {

// Fields are separated by commas; a comma or backslash inside one is escaped with a backslash.
QStringList lockFields(const QString& line) {
    // Starting with one empty field, a line without commas is one field. An unescaped ";" is
    // dropped, and a trailing lone backslash is kept. Example: "a\,b,c;" gives ["a,b", "c"].
    QStringList fields{QString()};
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\\' && i + 1 < line.size())
            fields.last() += line[++i];
        else if (c == u',')
            fields.append(QString());
        else if (c != u';')
            fields.last() += c;
    }
    return fields;
}

QByteArray readSmallFile(const QString& path) {
    QFile file(path);
    // Reads at most 64 KiB; a file that cannot be opened, such as another user's environ, gives
    // empty.
    return file.open(QIODevice::ReadOnly) ? file.read(1 << 16) : QByteArray();
}

QString cleanProfilePath(const QString& url) {
    return QDir::cleanPath(QUrl(url).toLocalFile());
}

// The profile a running office uses: its -env:UserInstallation, else the user's default one.
QString profileOfProcess(const QString& pid) {
    // The command line is split at NUL bytes; mid(22) skips the "-env:UserInstallation=" prefix.
    const QList<QByteArray> arguments =
        readSmallFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0');
    for (const QByteArray& argument : arguments) {
        if (argument.startsWith("-env:UserInstallation="))
            return cleanProfilePath(QString::fromUtf8(argument.mid(22)));
    }
    QString home;
    QString configHome;
    for (const QByteArray& variable :
         readSmallFile(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0')) {
        if (variable.startsWith("HOME="))
            home = QString::fromLocal8Bit(variable.mid(5));
        else if (variable.startsWith("XDG_CONFIG_HOME="))
            configHome = QString::fromLocal8Bit(variable.mid(16));
    }
    // With neither variable known the result is empty, which officeRunsOnProfile counts as a
    // match.
    if (configHome.isEmpty() && home.isEmpty())
        return {};
    return QDir::cleanPath((configHome.isEmpty() ? home + QStringLiteral("/.config") : configHome) +
                           QStringLiteral("/libreoffice/4"));
}

// Whether an office runs whose profile could be the lock's; unknown profiles count as matching.
bool officeRunsOnProfile(const QString& profile) {
    const QStringList entries =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : entries) {
        // Only numeric /proc entries whose comm is "soffice.bin" are considered.
        if (!pid.front().isDigit() ||
            readSmallFile(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed() != "soffice.bin")
            continue;
        const QString running = profileOfProcess(pid);
        // An unknown profile on either side counts as a match, so doubt keeps the lock live.
        if (running.isEmpty() || profile.isEmpty() || running == profile)
            return true;
    }
    return false;
}

} // namespace

QString officeLockPath(const QString& document) {
    const QFileInfo info(document);
    return info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + u'#';
}

std::optional<OfficeLock> readOfficeLock(const QString& document) {
    QFile file(officeLockPath(document));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first line is read, up to 4096 bytes; fields 1, 2 and 4 are user, host and profile
    // URL.
    const QStringList fields = lockFields(QString::fromUtf8(file.readLine(4096)).trimmed());
    return OfficeLock{fields.value(1), fields.value(2), fields.value(4)};
}

bool isOfficeLockStale(const OfficeLock& lock) {
    if (lock.host != QSysInfo::machineHostName())
        return false; // another computer's office: it cannot be checked from here
    return !officeRunsOnProfile(cleanProfilePath(lock.profileUrl));
}

bool isOpenInOffice(const QString& document) {
    const std::optional<OfficeLock> lock = readOfficeLock(document);
    return lock && !isOfficeLockStale(*lock);
}

QString documentInUseText(const QString& document) {
    return QStringLiteral("\"%1\" is open for editing.  Close it in the word processor first.")
        .arg(QDir::toNativeSeparators(document));
}

} // namespace pv
