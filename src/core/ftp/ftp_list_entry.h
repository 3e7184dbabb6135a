#pragma once
// Reads the lines of folder listings. LIST answers come in Unix "ls -l" form
// ("-rw-r--r-- 1 owner group 1234 Dec 13 20:15 name") or DOS/IIS form
// ("12-13-26  08:15PM  <DIR>  name"); MLSD answers are "fact=value;...; name" lines.
// Names are taken as the server printed them: spaces kept, nothing judged safe or unsafe here.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace pv {

// One entry of a LIST answer with its date as the server wrote it.
struct FtpListEntry {
    QString name;
    qint64 size = 0;
    QString dateText;
    bool isDirectory = false;
};

// One entry with its last-write time resolved (UTC).
struct FtpFileEntry {
    QString name;
    qint64 size = 0;
    QDateTime lastWrite;
    bool isDirectory = false;
};

// nullopt for lines that are no entry ("total 12", unknown forms).
std::optional<FtpListEntry> parseListLine(const QByteArray& line);
// nullopt for the folder itself and its parent, and for lines without a name.
std::optional<FtpFileEntry> parseMlsdLine(const QByteArray& line);
// The file name of one NLST line: some servers answer with the folder before each name.
QString parseNameListLine(const QByteArray& line);
// The date of a LIST entry in UTC; a Unix date without a year is the latest one not after
// a day past now. Invalid when the text has no known form.
QDateTime listDateToUtc(const QString& dateText, const QDateTime& nowUtc);

} // namespace pv
