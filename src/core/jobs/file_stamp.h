#pragma once
// The size and times of one file from a single statx call, for scans that meet thousands of
// files. QFileInfo's times go through the time zone for every value, and each time Qt makes glibc
// look at the system's zone file again; here a time becomes local through localtime_r, which uses
// the zone as last set (Qt sets it again whenever it reads the current local time).

#include <QDateTime>
#include <QString>

namespace pv {

struct FileStamp {
    qint64 size = 0;
    QDateTime modified; // invalid when the file could not be read
    QDateTime created;  // the birth time where the file system keeps one, else invalid
};

// Follows a symbolic link, as QFileInfo does.
FileStamp readFileStamp(const QString& path);

} // namespace pv
