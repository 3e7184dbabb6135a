#pragma once
// The physician and account lists of the data folder (DocList.txt, AcctList.txt): one name a
// line, in the service's 8-bit code page, lines ended by CR LF. Lists edited elsewhere are read
// too: lines ended by LF or CR alone, and UTF-8 text after a byte-order mark. A list whose file
// does not exist yet is empty: the user fills it, or downloads it from the server.

#include <QString>
#include <QStringList>

namespace pv {

struct NameListKind {
    QString fileName; // in the data folder
    QString title;    // as questions name it: "Physician List"
};

const NameListKind& PhysicianList();
const NameListKind& AccountList();

struct NameList {
    QStringList names;
    bool fromFile = false;
    // Not empty when the file exists but is no list (binary, too large, unreadable); the names
    // are then none and the file must not be written over by an append.
    QString problem;
};

// The names of the list's file, without blank lines and with each name trimmed.
NameList readNameList(const QString& dataFolder, const NameListKind& kind);

// Writes the whole list (0600, atomically). False, with the reason in `error`, when a name holds
// a character the code page cannot hold, when the file that is there is no list (it holds names
// this program cannot read, which the write would lose) or when the file cannot be written; the
// old file then stays.
bool saveNameList(const QString& dataFolder, const NameListKind& kind, const QStringList& names,
                  QString* error = nullptr);

// Adds one name as the last line: the file's names (none when there is no file yet), then the
// name. Refused (false, with the reason) when the file exists but is no list.
bool appendToNameList(const QString& dataFolder, const NameListKind& kind, const QString& name,
                      QString* error = nullptr);

// Renames a list file that is no list to a free name beside it ("DocList (unreadable).txt",
// "DocList (unreadable 2).txt", ...), so that the list starts again empty while the file is kept
// for the user. The new file name in `keptAs`; false, with the reason in
// `error`, when it cannot be renamed.
bool setAsideNameList(const QString& dataFolder, const NameListKind& kind, QString* keptAs,
                      QString* error = nullptr);

} // namespace pv
