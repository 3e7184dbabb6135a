#pragma once
// The FTP commands of a stretch of the test server's command log
// (FtpServerFixture::receivedCommands), counted by kind: what a job costs in round trips.

#include <QMap>
#include <QString>
#include <QStringList>

namespace pv::test {

using CommandCounts = QMap<QString, int>;

inline CommandCounts countCommandKinds(const QStringList& logLines) {
    CommandCounts counts;
    for (const QString& line : logLines) // "<session> <command> [argument]"
        ++counts[line.section(u' ', 1, 1).toUpper()];
    return counts;
}

// "EPSV 3, RETR 3, ...", each count divided by `per` (the number of jobs, say).
inline QString describeCounts(const CommandCounts& counts, int per = 1) {
    QStringList parts;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        parts << it.key() + u' ' + QString::number(double(it.value()) / per, 'g', 4);
    return parts.join(QStringLiteral(", "));
}

} // namespace pv::test
