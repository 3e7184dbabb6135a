/*
 * Appends, reads and rewrites one note file in the data folder. Each record is one tab-joined
 * UTF-8 line written through the private-file helpers, and an empty record list deletes the file.
 */
#include "core/transfer/transfer_note.h"

#include "core/settings/private_files.h"

#include <QDir>
#include <QFile>

namespace pv {

namespace {

constexpr QChar Separator = u'\t';

QByteArray line(const QStringList& fields) {
    return (fields.join(Separator) + u'\n').toUtf8();
}

} // namespace

TransferNote::TransferNote(const QString& dataFolder, const QString& fileName)
    : m_path(QDir(dataFolder).filePath(fileName)) {}

bool TransferNote::append(const QStringList& fields) const {
    QFile note(m_path);
    const QByteArray record = line(fields);
    return openPrivateFile(note, QIODevice::WriteOnly | QIODevice::Append) &&
           note.write(record) == record.size() && note.flush();
}

QList<QStringList> TransferNote::records() const {
    QFile note(m_path);
    QList<QStringList> records;
    if (!note.open(QIODevice::ReadOnly))
        return records;
    // Empty lines are skipped, so the final newline makes no empty record. A file that cannot be
    // opened reads as no records.
    for (const QByteArray& record : note.readAll().split('\n'))
        if (!record.isEmpty())
            records.append(QString::fromUtf8(record).split(Separator));
    return records;
}

void TransferNote::replace(const QList<QStringList>& records) const {
    if (records.isEmpty()) {
        QFile::remove(m_path);
        return;
    }
    QByteArray content;
    for (const QStringList& fields : records)
        content += line(fields);
    savePrivateFile(m_path, content);
}

} // namespace pv
