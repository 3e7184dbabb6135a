#pragma once
// The simulated round-trip times the transfer benchmarks run at, on the same test server for
// both sides: loopback and a link as a transcriptionist has to the service.

#include <QString>

namespace pv::bench {

inline constexpr int Loopback = 0;
inline constexpr int RealisticRoundTripMs = 25;

// A round trip a many-jobs benchmark runs at, with its budgets against one lftp script and
// against three lftp processes at once, each with a third of the jobs (0: shown without a
// budget; below 0: that peer is not run).
struct JobsLink {
    int roundTripMs;
    double sequentialBudget;
    double parallelBudget;
};
inline constexpr int ParallelPeers = 3;

// The work's name with the round trip it ran at, as bench/run's table shows it.
inline QString atRoundTrip(const QString& work, int roundTripMs) {
    return roundTripMs == 0 ? work + QStringLiteral(", loopback")
                            : work + QStringLiteral(", %1 ms round trip").arg(roundTripMs);
}

} // namespace pv::bench
