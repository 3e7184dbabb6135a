// Times the standard custom report (no statistics, an account prefix and a date range active)
// over 10,000 generated local jobs whose header columns are filled, alternating with an awk
// script that filters and prints the same rows, dumped as tab-separated text, with printf. Both
// reports must be identical byte for byte. Prints min and median of each and the ratio (budget:
// at most 2x).

#include "../support/alternating_timing.h"
#include "../support/generated_values.h"
#include "core/documents/libreoffice_writer.h"
#include "core/jobs/display_format.h"
#include "core/reports/custom_report_form.h"
#include "core/reports/report_row_loop.h"
#include "core/reports/standard_report.h"
#include "core/settings/settings.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "support/scripted_ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using pv::bench::numbered;
using pv::bench::pick;

constexpr int Jobs = 10000;
constexpr double Budget = 2.0;

// Local rows as the scan makes them, with a header's columns; a third of the accounts share
// the prefix the report asks for, and the file dates spread over two months.
std::vector<pv::JobRow> localRows() {
    // A fixed seed gives the same rows on every run, so each round and the awk peer see identical
    // input.
    QRandomGenerator random(20260724);
    const QStringList accounts = numbered(QStringLiteral("North Clinic %1"), 10) +
                                 numbered(QStringLiteral("Southside Hospital %1"), 10) +
                                 numbered(QStringLiteral("East Practice %1"), 10);
    const QStringList reportTypes = {"Discharge Summary", "Consult Note", "Operative Note",
                                     "History and Physical", "Progress Note"};
    const QStringList firstNames = numbered(QStringLiteral("First%1"), 300);
    // The appended empty string gives some rows an empty last name.
    const QStringList lastNames = numbered(QStringLiteral("Lastname%1"), 500) + QStringList{""};
    const QStringList extensions = {".wav", ".dss", ".ds2", ".mp3", ".vox"};
    const QDateTime start(QDate(2026, 6, 1), QTime(0, 0));
    std::vector<pv::JobRow> rows;
    rows.reserve(Jobs);
    for (int i = 0; i < Jobs; ++i) {
        // For example, i = 7 with a random 4 and ".dss" gives "D_00000007_100210045104.dss".
        const QString name = QStringLiteral("D_%1_1002100451%2%3")
                                 .arg(i, 8, 10, QLatin1Char('0'))
                                 .arg(int(random.bounded(30)), 2, 10, QLatin1Char('0'))
                                 .arg(pick(random, extensions));
        // Sizes range from 30 to 3029 KB.
        const int kilobytes = 30 + int(random.bounded(3000));
        // Whole days now and then, which show without a time.
        const qint64 seconds = random.bounded(4) == 0 ? qint64(random.bounded(61)) * 86400
                                                      : qint64(random.bounded(61 * 86400));
        QStringList texts(pv::LocalColumnCount);
        texts[pv::ColFileName] = name;
        texts[pv::ColStatus] = QStringLiteral("Downloaded");
        // The eight padded digits after "D_", e.g. "00000007".
        texts[pv::ColJob] = name.mid(2, 8);
        texts[pv::ColType] = QStringLiteral("type1");
        texts[pv::ColSize] = QString::number(kilobytes) + QStringLiteral("KB");
        // The length is kilobytes divided by 60 with two decimals, e.g. 90 KB gives "1.50min".
        texts[pv::ColLength] = QString::number(kilobytes / 60.0, 'f', 2) + QStringLiteral("min");
        texts[pv::ColDateModified] = pv::formatDateTime(start.addSecs(seconds));
        texts[pv::ColAccount] = pick(random, accounts);
        texts[pv::ColReportType] = pick(random, reportTypes);
        texts[pv::ColPatientFirstName] = pick(random, firstNames);
        texts[pv::ColLastName] = pick(random, lastNames) + QStringLiteral("  ");
        rows.push_back({texts});
    }
    return rows;
}

// Dumps eight columns in a fixed order, one tab-separated line per row. The awk script reads
// fields by position, so this order and the script must change together.
bool writeRows(const pv::JobList& list, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int row = 0; row < list.count(); ++row) {
        QStringList fields;
        for (const int column :
             {pv::ColFileName, pv::ColReportType, pv::ColLastName, pv::ColPatientFirstName,
              pv::ColLength, pv::ColDateModified, pv::ColAccount, pv::ColSize})
            fields << list.text(row, column);
        // The generated cells hold no tabs or newlines, so the fields need no quoting.
        file.write(fields.join(u'\t').toUtf8() + '\n');
    }
    return true;
}

// A fixed-width digit string, so text order and date order agree. For example, 10 June 2026 at
// midnight gives "20260610000000".
QString dateKey(const QDateTime& dateTime) {
    return dateTime.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s standard_report.awk [rounds]\n", argv[0]);
        return 2;
    }
    const QString script = QString::fromLocal8Bit(argv[1]);
    // A second argument below 1, or one that is not a number, gives one round. Without it there
    // are 11.
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 11;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    pv::Settings settings;
    pv::test::ScriptedUi ui;
    pv::JobList list(pv::localColumnCaptions());
    list.setRows(localRows());
    bool busyCancel = false;
    pv::LibreOfficeWriter writer(settings, pv::LibreOfficeWriter::Log(),
                                 dir.filePath(QStringLiteral("office")));
    // The context holds the list, writer and busyCancel built above, so they must outlive every
    // report run.
    const pv::CustomReportContext context{pv::ReportContext{dir.path(), settings, ui}, list,
                                          busyCancel, writer};
    pv::CustomReportForm form;
    form.account = QStringLiteral("  North  ");
    form.from = QDateTime(QDate(2026, 6, 10), QTime(0, 0));
    // The range runs from 10 June at midnight to the last second of 15 July.
    form.to = QDateTime(QDate(2026, 7, 15), QTime(23, 59, 59));

    const QString rows = dir.filePath(QStringLiteral("rows.tsv"));
    const QString peerReport = dir.filePath(QStringLiteral("peer.txt"));
    if (!writeRows(list, rows))
        return 1;
    // The date keys, the short date texts and the four per-format settings rates go to the script
    // as variables, so awk filters and prints with the same values the report uses.
    const QStringList awkArguments = {"-v", "account=" + form.account,
                                      "-v", "fromKey=" + dateKey(*form.from),
                                      "-v", "toKey=" + dateKey(*form.to),
                                      "-v", "fromText=" + pv::formatShortDate(form.from->date()),
                                      "-v", "toText=" + pv::formatShortDate(form.to->date()),
                                      "-v", QStringLiteral("wavRate=%1").arg(settings.WavSize),
                                      "-v", QStringLiteral("dssRate=%1").arg(settings.DssSize),
                                      "-v", QStringLiteral("mp3Rate=%1").arg(settings.Mp3Size),
                                      "-v", QStringLiteral("voxRate=%1").arg(settings.VoxSize),
                                      "-f", script,
                                      rows};

    // Clears what the scripted UI recorded, so the check in `ours` sees only the current run.
    // messages is not cleared, so one message fails this run and every later one.
    const auto prepare = [&] {
        ui.busyLines.clear();
        ui.opened.clear();
        return true;
    };
    const auto ours = [&] {
        pv::WriteStandardReport(context, form);
        return ui.opened.size() == 1 && ui.messages.isEmpty();
    };
    // setStandardOutputFile truncates peer.txt on each start, so only the last run's output is
    // compared. waitForFinished(-1) waits without a time limit.
    const auto peer = [&] {
        QProcess awk;
        awk.setStandardOutputFile(peerReport);
        awk.start(QStringLiteral("awk"), awkArguments);
        return awk.waitForFinished(-1) && awk.exitStatus() == QProcess::NormalExit &&
               awk.exitCode() == 0;
    };
    pv::bench::Timings ourTimes;
    pv::bench::Timings peerTimes;
    if (!pv::bench::alternate(rounds, prepare, ours, peer, ourTimes, peerTimes))
        return 1;
    const QByteArray report = readAll(QDir(dir.path()).filePath(QStringLiteral("report1.txt")));
    // An empty report also counts as a failure, so two empty outputs cannot pass as identical.
    if (report.isEmpty() || report != readAll(peerReport)) {
        const QString kept = QDir::temp().filePath(QStringLiteral("custom-report-bench"));
        QDir().mkpath(kept);
        // QFile::copy does not overwrite an existing file, so copies left by an earlier run are
        // removed first.
        QFile::remove(kept + QStringLiteral("/ours.txt"));
        QFile::remove(kept + QStringLiteral("/peer.txt"));
        QFile::copy(QDir(dir.path()).filePath(QStringLiteral("report1.txt")),
                    kept + QStringLiteral("/ours.txt"));
        QFile::copy(peerReport, kept + QStringLiteral("/peer.txt"));
        std::fprintf(stderr, "the reports differ; both are kept in %s\n", qPrintable(kept));
        return 1;
    }
    const int lines = int(report.count('\n'));
    std::printf("%d local jobs, %d report lines, identical to the peer's; %d rounds, alternating\n",
                Jobs, lines, rounds);
    pv::bench::report("standard report vs awk", ourTimes, peerTimes, "awk", Budget);
    return 0;
}
