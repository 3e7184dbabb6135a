#pragma once
// What the benchmarks share: the median time of a few runs, and running the curl command-line
// tool as the peer they are measured against.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace pv::bench {

// The median of `runs` timed runs in seconds; -1 when a run fails.
inline double medianSeconds(int runs, const std::function<bool()>& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!run()) {
            std::fprintf(stderr, "run failed\n");
            return -1;
        }
        times.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs the peer program once per argument list, all at once, and waits for every one.
inline bool runPeersAtOnce(const QString& program, const QList<QStringList>& argumentLists) {
    std::vector<std::unique_ptr<QProcess>> peers;
    for (const QStringList& arguments : argumentLists) {
        peers.push_back(std::make_unique<QProcess>());
        peers.back()->start(program, arguments);
    }
    bool allDone = true;
    for (const auto& peer : peers) {
        if (!peer->waitForFinished(600000) || peer->exitStatus() != QProcess::NormalExit ||
            peer->exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                         peer->readAllStandardError().constData());
            allDone = false;
        }
    }
    return allDone;
}

// Runs a peer program to its end; false, with what it said, when it failed.
inline bool runPeer(const QString& program, const QStringList& arguments) {
    return runPeersAtOnce(program, {arguments});
}

// Writes an lftp script for each of `shares` shares of jobs 1 to `jobs` (one share: all of them)
// into `folder`, `script(first, last)` giving a share's text: their lftp arguments, or none when
// a script cannot be written.
inline QList<QStringList> lftpShares(const QString& folder, int jobs, int shares,
                                     const std::function<QString(int, int)>& script) {
    QList<QStringList> runs;
    for (int share = 0; share < shares; ++share) {
        QFile file(folder + QStringLiteral("/share%1-of-%2.lftp").arg(share).arg(shares));
        const QByteArray text =
            script(share * jobs / shares + 1, (share + 1) * jobs / shares).toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return {};
        runs << QStringList{QStringLiteral("-f"), file.fileName()};
    }
    return runs;
}

inline bool runCurl(const QStringList& arguments) {
    return runPeer(QStringLiteral("curl"), arguments);
}

} // namespace pv::bench
