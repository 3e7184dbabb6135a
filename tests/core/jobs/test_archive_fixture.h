#pragma once
// Files of a job in a data folder, written with a chosen age, for the archive and purge tests.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace pv::test {

// A voice file name of job `number` with status `status` (a letter, or a letter and "~"), and
// the part of its name after the location ("07" ends in the location itself).
inline QString voiceName(const QString& status, int number,
                         const QString& rest = QStringLiteral("07")) {
    return status.leftJustified(2, u' ') +
           QStringLiteral("%1_1002100451%2.wav").arg(number, 8, 10, QLatin1Char('0')).arg(rest);
}

// The header and a document of that job, named as another transcriptionist derived them.
inline QString headerName(int number, const QString& rest = QStringLiteral("07")) {
    return QStringLiteral("_ %1_1002100777%2 Report.hdr")
        .arg(number, 8, 10, QLatin1Char('0'))
        .arg(rest);
}
inline QString documentName(int number, const QString& suffix = QStringLiteral("Report"),
                            const QString& rest = QStringLiteral("07")) {
    return QStringLiteral("U %1_1002100777%2 %3.doc")
        .arg(number, 8, 10, QLatin1Char('0'))
        .arg(rest, suffix);
}

// Writes `content` to `folder`/`relativePath`, last written `ageDays` days ago.
inline bool writeAgedFile(const QString& folder, const QString& relativePath, int ageDays,
                          const QByteArray& content = QByteArrayLiteral("content")) {
    const QString path = QDir(folder).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // The content is flushed first: a buffered write would set the time to now again.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           file.flush() &&
           file.setFileTime(QDateTime::currentDateTime().addDays(-ageDays),
                            QFileDevice::FileModificationTime);
}

// The lock that LibreOffice on another computer keeps beside a document it has open: one this
// computer cannot tell stale, so the document counts as open.
inline bool writeForeignOfficeLock(const QString& folder, const QString& document) {
    return writeAgedFile(folder, QStringLiteral(".~lock.") + document + u'#', 0,
                         ",Tara Reed,other-workstation,14.12.2026 09:12,"
                         "file:///home/tara/.config/libreoffice/4;");
}

} // namespace pv::test
