#pragma once
// Timing a run of ours against a peer's run, alternated so that both see the same machine
// load: the minimum and the median of each side's seconds.

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>
#include <vector>

namespace pv::bench {

struct Timings {
    double minimum = -1;
    double median = -1;
};

// Runs prepare (untimed), ours, prepare, peer, `rounds` times; false when a run fails.
inline bool alternate(int rounds, const std::function<bool()>& prepare,
                      const std::function<bool()>& ours, const std::function<bool()>& peer,
                      Timings& ourTimes, Timings& peerTimes) {
    std::vector<double> mine;
    std::vector<double> theirs;
    for (int round = 0; round < rounds; ++round) {
        for (auto [run, times, name] :
             {std::tuple{&ours, &mine, "our"}, {&peer, &theirs, "the peer's"}}) {
            if (!prepare()) {
                std::fprintf(stderr, "preparing a run failed\n");
                return false;
            }
            QElapsedTimer clock;
            clock.start();
            if (!(*run)()) {
                std::fprintf(stderr, "%s run failed\n", name);
                return false;
            }
            times->push_back(double(clock.nsecsElapsed()) / 1e9);
        }
    }
    for (auto [times, result] : {std::pair{&mine, &ourTimes}, {&theirs, &peerTimes}}) {
        std::sort(times->begin(), times->end());
        result->minimum = times->front();
        result->median = (*times)[times->size() / 2];
    }
    return true;
}

inline void report(const char* what, const Timings& ours, const Timings& peer, const char* peerName,
                   double budget) {
    const double ratio = ours.median / peer.median;
    std::printf("%s\n  ours  min %8.3f s  median %8.3f s\n  %-5s min %8.3f s  median %8.3f s\n"
                "  ratio of medians %5.3f, of minimums %5.3f (budget %.2f: %s)\n",
                what, ours.minimum, ours.median, peerName, peer.minimum, peer.median, ratio,
                ours.minimum / peer.minimum, budget,
                ratio <= budget ? "within budget" : "OVER BUDGET");
}

} // namespace pv::bench
