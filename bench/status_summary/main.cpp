// Times RebuildStatusSummary over generated server lists of 1,000, 10,000 and 100,000 rows with
// the repetition of a real service (a few statuses, 20 job types, 50 dictators, 200
// transcriptionists, 30 locations), alternating with `sort | uniq -c` over the same five
// columns written as tab-separated text. Prints min and median of each, the growth from one
// size to the next (budget: 10x the rows in at most 12x the time) and the ratio to the peer
// (budget: at most 2x). The verdict goes by the minimum times, which other work on the machine
// disturbs least; the medians are shown beside them.

#include "../support/alternating_timing.h"
#include "../support/generated_values.h"
#include "core/jobs/job_name.h"
#include "core/reports/status_summary.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using pv::bench::numbered;
using pv::bench::pick;

// Each tenfold step in rows may cost at most 12 times the minimum time of the step before.
constexpr double GrowthBudget = 12.0;
// Checked against the ratio of minimums at every size. The final `report` line judges the largest
// size by its medians instead.
constexpr double PeerBudget = 2.0;
// Each size is ten times the one before; the growth loop divides consecutive entries.
constexpr int Sizes[] = {1000, 10000, 100000};

// Keeps each round's raw seconds, with -1 for a failed round, so both the minimum and the median
// can be taken afterwards.
struct Timings {
    std::vector<double> ours;
    std::vector<double> peer;
};

// A failed run gives -1, which then becomes the minimum of its side, because real times are never
// negative.
double seconds(const std::function<bool()>& run) {
    QElapsedTimer clock;
    clock.start();
    if (!run())
        return -1;
    return double(clock.nsecsElapsed()) / 1e9;
}

// Callers always pass at least one time, because `rounds` is at least 1.
double minimum(std::vector<double> times) {
    return *std::min_element(times.begin(), times.end());
}

// For an even count this takes the upper middle: with four times, index 2, the third smallest.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Server rows as the listing makes them; most jobs are new or downloaded.
std::vector<pv::JobRow> serverRows(int count) {
    // The fixed seed gives the same rows on every run of the benchmark, so sizes and runs compare
    // like with like.
    QRandomGenerator random(20260724);
    // Repeated entries weight the pick: "N_" is three of the 17 entries, so about 3 in 17 rows get
    // it.
    const QStringList firstTwo = {"N_", "N_", "N_", "N~", "S_", "D_", "D_", "D~", "T_",
                                  "A_", "U_", "C_", "Q_", "R_", "E_", "e_", "L_"};
    const QStringList types = numbered(QStringLiteral("type%1"), 20);
    const QStringList dictators = numbered(QStringLiteral("Dr. Dictator %1"), 50);
    const QStringList transcriptionists = numbered(QStringLiteral("Transcriptionist %1"), 200);
    const QStringList locations = numbered(QStringLiteral("%1"), 30);
    std::vector<pv::JobRow> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString flag = pick(random, firstTwo);
        // For i = 42, flag "D_" and a draw of 7 the name is "D_00000042_100210045107.wav";
        // `name.mid(2, 8)` is then "00000042".
        const QString name = flag + QStringLiteral("%1_1002100451%2.wav")
                                        .arg(i, 8, 10, QLatin1Char('0'))
                                        .arg(int(random.bounded(30)), 2, 10, QLatin1Char('0'));
        // Sizes run from 30 to 3029 KB. The minutes column is that value divided by 60, e.g. 90
        // gives "1.50min".
        const int kilobytes = 30 + int(random.bounded(3000));
        pv::JobRow row;
        // `writeColumns` reads these texts back by the `pv::Col*` indices, so this order has to
        // agree with those constants.
        row.texts = QStringList{name,
                                pv::StatusText(flag),
                                name.mid(2, 8),
                                pick(random, types),
                                pick(random, dictators),
                                pick(random, transcriptionists),
                                pick(random, locations),
                                QString::number(kilobytes) + QStringLiteral("KB"),
                                QString::number(kilobytes / 60.0, 'f', 2) + QStringLiteral("min"),
                                QStringLiteral("7/24/2026 3:04:05 PM")};
        rows.push_back(std::move(row));
    }
    return rows;
}

// Writes the five summarised columns as one tab-separated line per row. The peer counts identical
// lines over this file, which is the same grouping the summary does. The function returns false
// only when the file cannot be opened.
bool writeColumns(const std::vector<pv::JobRow>& rows, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const pv::JobRow& row : rows) {
        const QStringList columns{row.texts[pv::ColStatus], row.texts[pv::ColType],
                                  row.texts[pv::ColDictator], row.texts[pv::ColTranscriptionist],
                                  row.texts[pv::ColLocation]};
        file.write(columns.join(u'\t').toUtf8() + '\n');
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A non-numeric or smaller argument gives one round; without an argument there are 15.
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::printf("locale %s, %d rounds each, ours and peer alternating\n",
                qPrintable(QLocale::system().name()), rounds);
    std::printf("%8s  %22s  %22s  %12s\n", "rows", "rebuild min/median ms",
                "sort|uniq min/median ms", "ratio (min)");

    std::vector<Timings> all;
    bool withinBudget = true;
    for (const int size : Sizes) {
        pv::JobList list(pv::serverColumnCaptions());
        // The peer's file is written from `list.rows()`, so both sides work on exactly the rows
        // the list holds.
        list.setRows(serverRows(size));
        const QString columns = dir.filePath(QStringLiteral("columns-%1.tsv").arg(size));
        if (!writeColumns(list.rows(), columns))
            return 1;
        // One summary object is rebuilt in place in every round.
        pv::StatusSummary summary;
        Timings timings;
        for (int round = 0; round < rounds; ++round) {
            timings.ours.push_back(seconds([&] {
                pv::RebuildStatusSummary(list, summary);
                // The rows draw from 20 job types, so a rebuild over all the rows shows 20. Any
                // other count marks the round failed.
                return summary.table(pv::SummaryTab::JobType).count() == 20;
            }));
            // The file is an argument of the shell, never part of its command text.
            timings.peer.push_back(seconds([&] {
                // The second "sh" becomes $0 and `columns` becomes $1. `execute` returns a
                // negative value when the shell cannot start, which also fails the round.
                return QProcess::execute(
                           "sh", {"-c", "sort \"$1\" | uniq -c > /dev/null", "sh", columns}) == 0;
            }));
        }
        if (minimum(timings.ours) < 0 || minimum(timings.peer) < 0) {
            std::fprintf(stderr, "a run failed at %d rows\n", size);
            return 1;
        }
        // For example, 30 ms against 20 ms gives 1.5, within the budget of 2.
        const double ratio = minimum(timings.ours) / minimum(timings.peer);
        withinBudget = withinBudget && ratio <= PeerBudget;
        std::printf("%8d  %10.2f / %9.2f  %10.2f / %9.2f  %12.2f\n", size,
                    minimum(timings.ours) * 1e3, median(timings.ours) * 1e3,
                    minimum(timings.peer) * 1e3, median(timings.peer) * 1e3, ratio);
        all.push_back(timings);
    }
    for (size_t i = 1; i < all.size(); ++i) {
        // For example, 4 ms at 1,000 rows and 44 ms at 10,000 rows gives 11x, within the budget of
        // 12.
        const double growth = minimum(all[i].ours) / minimum(all[i - 1].ours);
        const double medianGrowth = median(all[i].ours) / median(all[i - 1].ours);
        withinBudget = withinBudget && growth <= GrowthBudget;
        std::printf("growth %dx rows -> %.2fx time (median %.2fx; budget %.0fx)\n",
                    Sizes[i] / Sizes[i - 1], growth, medianGrowth, GrowthBudget);
    }
    // The verdict is only printed; the exit status stays 0 either way.
    std::printf("%s (peer budget %.1fx)\n", withinBudget ? "within budget" : "OVER BUDGET",
                PeerBudget);
    const Timings& largest = all.back();
    // Only the largest size goes to the BENCH line. Its verdict comes from the medians, so it can
    // disagree with the verdict printed just above.
    pv::bench::report(
        qPrintable(
            QStringLiteral("status summary rebuild, %1 rows").arg(Sizes[std::size(Sizes) - 1])),
        {minimum(largest.ours), median(largest.ours)},
        {minimum(largest.peer), median(largest.peer)}, "sort | uniq -c", PeerBudget);
    return 0;
}
