#pragma once
// Timing a run of ours against one or more peers' runs, alternated so that all see the same
// machine load: the minimum and the median of each side's seconds. `report` prints the result for a
// reader and, for bench/run's table, one line beginning with "BENCH" (tab-separated: work,
// our minimum and median, the peer's name, its minimum and median, the budget); `skip` prints
// the line of a comparison that cannot run, with the reason.

#include <QByteArray>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace pv::bench {

// Each side runs at least this often: one noisy moment cannot decide the ratio.
inline constexpr int MinimumRounds = 5;

struct Timings {
    double minimum = -1;
    double median = -1;
};

// One side of a comparison: its untimed preparation, its timed run, and where its times go.
struct Side {
    const char* name;
    std::function<bool()> prepare;
    std::function<bool()> run;
    Timings* times;
};

// Runs every side in turn (its preparation untimed, then its run), `rounds` times (at least
// MinimumRounds); false when a run fails.
inline bool alternate(int rounds, const std::vector<Side>& sides) {
    std::vector<std::vector<double>> seconds(sides.size());
    for (int round = 0; round < std::max(rounds, MinimumRounds); ++round) {
        for (std::size_t i = 0; i < sides.size(); ++i) {
            if (!sides[i].prepare()) {
                std::fprintf(stderr, "preparing %s run failed\n", sides[i].name);
                return false;
            }
            QElapsedTimer clock;
            clock.start();
            if (!sides[i].run()) {
                std::fprintf(stderr, "%s run failed\n", sides[i].name);
                return false;
            }
            seconds[i].push_back(double(clock.nsecsElapsed()) / 1e9);
        }
    }
    for (std::size_t i = 0; i < sides.size(); ++i) {
        std::sort(seconds[i].begin(), seconds[i].end());
        sides[i].times->minimum = seconds[i].front();
        sides[i].times->median = seconds[i][seconds[i].size() / 2];
    }
    return true;
}

// Runs prepareOurs (untimed), ours, preparePeer (untimed), peer, `rounds` times (at least
// MinimumRounds); false when a run fails.
inline bool alternate(int rounds, const std::function<bool()>& prepareOurs,
                      const std::function<bool()>& ours, const std::function<bool()>& preparePeer,
                      const std::function<bool()>& peer, Timings& ourTimes, Timings& peerTimes) {
    return alternate(rounds, {{"our", prepareOurs, ours, &ourTimes},
                              {"the peer's", preparePeer, peer, &peerTimes}});
}

// The same with one preparation before either side's run.
inline bool alternate(int rounds, const std::function<bool()>& prepare,
                      const std::function<bool()>& ours, const std::function<bool()>& peer,
                      Timings& ourTimes, Timings& peerTimes) {
    return alternate(rounds, prepare, ours, prepare, peer, ourTimes, peerTimes);
}

// The verdict goes by the ratio of the medians; a budget of 0 means none (shown for reference).
inline bool withinBudget(const Timings& ours, const Timings& peer, double budget) {
    return budget <= 0 || ours.median <= budget * peer.median;
}

inline void report(const char* what, const Timings& ours, const Timings& peer, const char* peerName,
                   double budget) {
    const double ratio = ours.median / peer.median;
    std::printf("%s\n  ours  min %8.3f s  median %8.3f s\n  %-5s min %8.3f s  median %8.3f s\n"
                "  ratio of medians %5.3f, of minimums %5.3f (budget %.2f: %s)\n",
                what, ours.minimum, ours.median, peerName, peer.minimum, peer.median, ratio,
                ours.minimum / peer.minimum, budget,
                budget <= 0                        ? "no budget"
                : withinBudget(ours, peer, budget) ? "within budget"
                                                   : "OVER BUDGET");
    std::printf("BENCH\t%s\t%.6f\t%.6f\t%s\t%.6f\t%.6f\t%.3f\n", what, ours.minimum, ours.median,
                peerName, peer.minimum, peer.median, budget);
    std::fflush(stdout);
}

// A comparison that cannot run, e.g. for a missing peer program (name its package).
inline void skip(const char* what, const char* reason) {
    std::printf("%s: skipped, %s\n", what, reason);
    std::printf("BENCH-SKIP\t%s\t%s\n", what, reason);
    std::fflush(stdout);
}

// True, with the comparison skipped and the package to install named, when the peer program is
// not on the path.
inline bool peerMissing(const char* what, const char* program, const char* package) {
    if (!QStandardPaths::findExecutable(QString::fromUtf8(program)).isEmpty())
        return false;
    const QByteArray reason =
        QByteArray("the ") + program + " program is missing: apt-get install " + package;
    skip(what, reason.constData());
    return true;
}

} // namespace pv::bench
