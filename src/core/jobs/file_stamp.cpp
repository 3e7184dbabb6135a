/*
 * Reads a file's size, modification time and birth time in one statx call, and turns each time
 * into a QDateTime carrying the fixed UTC offset that localtime_r gives for that instant. A failed
 * statx returns size 0 with both times invalid.
 */
#include "core/jobs/file_stamp.h"

#include <QFile>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace pv {

namespace {

constexpr qint64 MSecsPerSecond = 1000;
constexpr qint64 NSecsPerMSec = 1000000;

// The local wall-clock fields at that instant, held as a fixed offset so that reading them back
// asks no time-zone rules.
QDateTime localTime(const statx_timestamp& stamp) {
    const time_t seconds = stamp.tv_sec;
    tm local{};
    if (!localtime_r(&seconds, &local))
        return {};
    // Nanoseconds are cut to whole milliseconds, so 999999999 ns adds 999 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds) * MSecsPerSecond +
                                              stamp.tv_nsec / NSecsPerMSec,
                                          Qt::OffsetFromUTC, int(local.tm_gmtoff));
}

} // namespace

FileStamp readFileStamp(const QString& path) {
    struct statx status {};
    FileStamp stamp;
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_STATX_SYNC_AS_STAT,
                STATX_SIZE | STATX_MTIME | STATX_BTIME, &status) != 0)
        return stamp;
    stamp.size = qint64(status.stx_size);
    if (status.stx_mask & STATX_MTIME)
        stamp.modified = localTime(status.stx_mtime);
    // A birth time of exactly zero is treated as absent, which leaves created invalid.
    const bool hasBirth = (status.stx_mask & STATX_BTIME) &&
                          (status.stx_btime.tv_sec != 0 || status.stx_btime.tv_nsec != 0);
    if (hasBirth)
        stamp.created = localTime(status.stx_btime);
    return stamp;
}

} // namespace pv
