/*
 * Turns a transfer's byte counts into a line giving the speed and the time left. transferRateLine
 * does the arithmetic from bytes done, bytes total and seconds elapsed. TransferRate keeps a clock
 * and the byte count at which the current file began, so each file is measured from its own first
 * report.
 */
#include "gui/companions/transfer_rate.h"

#include <QLocale>
#include <cmath>

namespace pv {

namespace {

// Less than this tells nothing about the connection's speed.
constexpr double MinimumSeconds = 0.25;

// Hours appear only when there is at least one, and then minutes take two digits: 3725 s gives
// 1:02:05, while 125 s gives 2:05.
QString timeText(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2")
            .arg(hours ? (seconds / 60) % 60 : seconds / 60, hours ? 2 : 1, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours ? QStringLiteral("%1:%2").arg(hours).arg(minutesAndSeconds) : minutesAndSeconds;
}

} // namespace

QString transferRateLine(qint64 done, qint64 total, double seconds) {
    // Also keeps the division below from dividing by zero or by a tiny time.
    if (seconds < MinimumSeconds || done <= 0)
        return {};
    const double bytesPerSecond = double(done) / seconds;
    QString line = QStringLiteral("Rate: %1/s")
                       .arg(QLocale::c().formattedDataSize(qint64(bytesPerSecond), 1,
                                                           QLocale::DataSizeTraditionalFormat));
    // Time left rounds up: 900 bytes left at 300 B/s is 3 s, and 901 bytes is 4 s.
    if (total > done)
        line += QStringLiteral("   Time left: ") +
                timeText(qint64(std::ceil(double(total - done) / bytesPerSecond)));
    return line;
}

void TransferRate::restart() {
    m_lastDone = -1;
}

QString TransferRate::update(qint64 done, qint64 total) {
    // A count that goes back is the next file.
    if (m_lastDone < 0 || done < m_lastDone) {
        // The first count after restart, or one lower than the last, becomes the base, so bytes
        // done before measuring began do not inflate the rate.
        m_clock.start();
        m_startBytes = done;
    }
    m_lastDone = done;
    return transferRateLine(done - m_startBytes, total - m_startBytes,
                            double(m_clock.nsecsElapsed()) / 1e9);
}

} // namespace pv
