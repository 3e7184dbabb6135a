#pragma once
// The rate and time-left line under a transfer's byte count, measured per file from the
// first byte count the file reports.

#include <QElapsedTimer>
#include <QString>

namespace pv {

// "Rate: 1.2 MB/s   Time left: 0:14" for `done` of `total` bytes in `seconds`; empty while
// there is too little to judge by.
QString transferRateLine(qint64 done, qint64 total, double seconds);

class TransferRate {
public:
    // Forgets the file measured so far.
    void restart();
    // The line for the byte count a transfer reports now.
    QString update(qint64 done, qint64 total);

private:
    QElapsedTimer m_clock;
    qint64 m_startBytes = 0;
    qint64 m_lastDone = -1;
};

} // namespace pv
