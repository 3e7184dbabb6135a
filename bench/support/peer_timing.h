#pragma once
// What the benchmarks share: the median time of a few runs, and running the curl command-line
// tool as the peer they are measured against.

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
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

// Runs a peer program to its end; false, with what it said, when it failed.
inline bool runPeer(const QString& program, const QStringList& arguments) {
    QProcess peer;
    peer.start(program, arguments);
    if (!peer.waitForFinished(600000) || peer.exitStatus() != QProcess::NormalExit ||
        peer.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     peer.readAllStandardError().constData());
        return false;
    }
    return true;
}

inline bool runCurl(const QStringList& arguments) {
    return runPeer(QStringLiteral("curl"), arguments);
}

} // namespace pv::bench
