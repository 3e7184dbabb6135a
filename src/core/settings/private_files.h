#pragma once
// Everything the client keeps in its data folder holds patients' data or secrets, so it is
// readable by its owner only: files 0600 and the folders the client makes 0700, however a file
// arrives there (written, downloaded, deciphered, copied or moved in). No write and no mode
// change goes through a symbolic link: a link found where a file is written is replaced by the
// file (its target is never touched), so nothing outside the data folder is overwritten.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

class QFile;
class QSaveFile;

namespace pv {

inline constexpr QFileDevice::Permissions OwnerOnlyFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates the folder and every missing parent, each new one 0700; folders that already exist
// keep their mode. False, with the reason in `error`, when one cannot be made.
bool makePrivateFolder(const QString& path, QString* error = nullptr);

// Gives an existing file mode 0600; false for a symbolic link, whose target is not ours to change.
bool makeFilePrivate(const QString& path);

// Opens the file for writing (with Truncate or Append in `mode`), created 0600 when missing and
// made 0600 through its own handle. A symbolic link at the path is replaced by a new file.
bool openPrivateFile(QFile& file, QIODevice::OpenMode mode);

// Opens a QSaveFile for writing with its temporary file already 0600, so the file is never
// readable by others, not even before it is committed under its real name. A symbolic link at
// the path is replaced by the file: QSaveFile itself would write the link's target.
bool openPrivate(QSaveFile& file);

// Puts a file written through a QSaveFile in place of the earlier one. commit() alone does not
// report a short write met while it empties its buffer (a full disk), and would leave a cut-off
// file under the real name; so the buffer is flushed first. False, with the earlier file kept and
// the reason in the file's errorString(), when not all of it was written.
bool commitWhole(QSaveFile& file);

// Writes the whole file atomically, 0600. False, with the reason in `error`, on failure; the
// old file then stays as it was.
bool savePrivateFile(const QString& path, const QByteArray& content, QString* error = nullptr);

// Copies a file to a new name (an existing target is not replaced) and makes the copy 0600.
bool copyPrivate(const QString& source, const QString& target);

} // namespace pv
