#pragma once
// A note in the data folder of what a transfer is about to change on the server, written before
// the change and cleared once it is settled, so that a session lost (or a client stopped) in
// between leaves it for the next logon to settle. One record a line, its fields separated by
// tabs, UTF-8; the file exists only while it holds a record.

#include <QList>
#include <QString>
#include <QStringList>

namespace pv {

class TransferNote {
public:
    TransferNote(const QString& dataFolder, const QString& fileName);

    // Adds a record and flushes it; false when it cannot be written.
    bool append(const QStringList& fields) const;
    QList<QStringList> records() const;
    // Writes these records in place of the note's; none removes the file.
    void replace(const QList<QStringList>& records) const;

private:
    QString m_path;
};

} // namespace pv
