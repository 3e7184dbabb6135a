#pragma once
// Files of a job in a data folder, written with a chosen age, for the archive and purge tests.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace pv::test {

// A voice file name of job `number` with status `status` (a letter, or a letter and "~").
inline QString voiceName(const QString& status, int number) {
    return status.leftJustified(2, u' ') +
           QStringLiteral("%1_100210045107.wav").arg(number, 8, 10, QLatin1Char('0'));
}

// The header and a document of that job, named as another transcriptionist derived them.
inline QString headerName(int number) {
    return QStringLiteral("_ %1_100210077707 Report.hdr").arg(number, 8, 10, QLatin1Char('0'));
}
inline QString documentName(int number, const QString& suffix = QStringLiteral("Report")) {
    return QStringLiteral("U %1_100210077707 %2.doc")
        .arg(number, 8, 10, QLatin1Char('0'))
        .arg(suffix);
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

} // namespace pv::test
