// Times a full scan of the local store into the local job list against reading the same files
// with find + cat, alternating the two (budget: at most 0.5x).

#include "../support/alternating_timing.h"
#include "core/jobs/header_file.h"
#include "core/jobs/local_store.h"
#include "core/settings/data_folder.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/user_interface.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Each round must take at most half the time of find + cat over the same files.
constexpr double Budget = 0.5;
constexpr int Rounds = 5;
// Jobs are spread round-robin over this many type folders. The same count is handed to the store,
// so the scan looks in every folder that was filled.
constexpr int JobTypes = 9;
// Every voice file has this many bytes, which find + cat must read too.
constexpr int VoiceBytes = 4096;

// Shows nothing: the benchmark times the scan, not a window.
class SilentUi : public pv::UserInterface {
public:
    // Returning the caller's default button lets any question the scan raises go ahead without
    // blocking the timed run.
    pv::MessageButton showMessage(const QString&, const QString&, pv::MessageIcon,
                                  pv::MessageButtons, pv::MessageButton defaultButton) override {
        return defaultButton;
    }
    // Returns no text, as if every prompt were cancelled.
    std::optional<QString> askText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    // The busy flag is tracked so that isBusyVisible agrees with the last show or hide call.
    void showBusy() override { m_busy = true; }
    void hideBusy() override { m_busy = false; }
    bool isBusyVisible() const override { return m_busy; }
    void addBusyLine(const QString&) override {}
    void replaceLastBusyLine(const QString&) override {}
    void setBusyPanel(pv::BusyPanel, const QString&) override {}
    void showProgress() override {}
    void hideProgress() override {}
    bool isProgressVisible() const override { return false; }
    void raiseProgress() override {}
    void setProgressFileName(const QString&) override {}
    void setProgressBytes(const QString&) override {}
    void setProgressFileNumber(const QString&) override {}
    void setProgressPosition(int) override {}
    void setMainProgressVisible(bool) override {}
    // Only the Jobs panel text is kept. main prints it when a run fails, next to the row count.
    void setStatusPanel(pv::StatusPanel panel, const QString& text) override {
        if (panel == pv::StatusPanel::Jobs)
            jobsText = text;
    }
    void setFtpStatusLine(const QString&) override {}
    void setConnectionLine(const QString&) override {}
    void setConnectedState(bool) override {}
    void setMainWindowEnabled(bool) override {}
    void setServerListEnabled(bool) override {}
    void setLocalListEnabled(bool) override {}
    void setConnectButtonEnabled(bool) override {}
    // Still pumps the Qt event loop, so anything the scan posts is delivered during the timing.
    void processEvents() override { QCoreApplication::processEvents(); }
    bool launchProgram(const QString&, const QStringList&) override { return false; }
    bool openWithDesktop(const QString&, pv::DesktopHandler) override { return false; }

    QString jobsText;

private:
    bool m_busy = false;
};

// A write counts as done only when every byte of the content went out; a short write returns
// false.
bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Job i gets a voice file in type folder 1 + i % 9 and a header in Headers. For i = 12: number
// 00000012, dictator 10012, remainder 012, folder 4, voice file "D 00000012_1001200451012.wav" and
// header "_ 00000012_1001200777012 Report.hdr". The first failing write stops generation.
bool generateJobs(const QString& dataFolder, int jobs, const pv::Settings& settings) {
    if (!pv::createLocalFolders(dataFolder))
        return false;
    // A single buffer of VoiceBytes bytes is shared by every voice file.
    const QByteArray voice(VoiceBytes, 'v');
    for (int i = 0; i < jobs; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 8, 10, QChar(u'0'));
        const QString dictator = QStringLiteral("1%1").arg(i % 100, 4, 10, QChar(u'0'));
        const QString identity = QStringLiteral("%1_%2").arg(number, dictator);
        const QString remainder = QStringLiteral("0%1").arg(i % 20, 2, 10, QChar(u'0'));
        // Built piece by piece: in one format text, "%2004510" would be read as placeholder %20.
        const QString voiceName =
            QStringLiteral("D ") + identity + QStringLiteral("00451") + remainder + ".wav";
        const QString typeFolder = pv::jobTypeFolder(dataFolder, 1 + i % JobTypes);
        const QString headerName =
            QStringLiteral("_ ") + identity + QStringLiteral("00777") + remainder + " Report.hdr";
        if (!writeFile(QDir(typeFolder).filePath(voiceName), voice) ||
            !pv::writeHeaderFile(QDir(dataFolder).filePath("Headers/" + headerName),
                                 {"Account " + number, "Discharge Summary", "Ann", "Lee", number,
                                  "", "Dr A", "Dr B", "7/1/2024", "7/2/2024", "", "",
                                  settings.TransInitials}))
            return false;
    }
    return true;
}

// Builds 100 fixed-width records with ids 10000 to 10099, which cover every dictator the jobs use
// (i % 100). For i = 7: "10007", then "Dictator 7" padded to 25 characters, then the whole record
// padded to 45.
QStringList permissionRecords() {
    QStringList records;
    for (int i = 0; i < 100; ++i)
        records << (QStringLiteral("1%1").arg(i, 4, 10, QChar(u'0')) +
                    QStringLiteral("Dictator %1").arg(i).leftJustified(25, u' '))
                       .leftJustified(45, u' ');
    return records;
}

// Every job has a header, so a scan that found none for a row did not read them all.
bool everyRowHasItsHeader(const pv::JobList& list) {
    // A single row with an empty account cell fails the whole round.
    for (int i = 0; i < list.count(); ++i)
        if (list.row(i).texts.value(pv::ColAccount).isEmpty())
            return false;
    return true;
}

// The files find + cat reads: every file under the data folder, counted apart from the timing.
int filesUnder(const QString& folder) {
    QProcess find;
    // Waits with no timeout and counts one output line per file. If find fails, the count is 0,
    // which never equals 2 * jobs.
    find.start("find", {folder, "-type", "f"});
    find.waitForFinished(-1);
    return int(find.readAllStandardOutput().count('\n'));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The job count is at least 1, because a non-numeric argument parses as 0. It defaults to
    // 10000.
    const int jobs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    QTemporaryDir dir;
    // The same default settings feed the headers (their TransInitials) and the store.
    const pv::Settings settings;
    if (!dir.isValid() || !generateJobs(dir.path(), jobs, settings)) {
        std::fprintf(stderr, "cannot generate the jobs in %s\n", qPrintable(dir.path()));
        return 1;
    }

    const QStringList permissions = permissionRecords();
    pv::JobList list(pv::localColumnCaptions());
    SilentUi ui;
    pv::LocalStore store{dir.path(), settings, permissions, list, ui, JobTypes, {}};
    const QByteArray what = QStringLiteral("local scan of %1 jobs").arg(jobs).toUtf8();
    pv::bench::Timings scan;
    pv::bench::Timings peer;
    // No setup between rounds. Each scan reloads the same list, and the check after every round
    // needs exactly one row per job.
    const bool measured = pv::bench::alternate(
        Rounds, [] { return true; },
        [&] {
            pv::LoadLocalFiles(store, {});
            return list.count() == jobs && everyRowHasItsHeader(list);
        },
        // The path is an argument of the shell, never part of its command text.
        [&] {
            // find -print0 with xargs -0 hands cat every file, spaces in names included, and the
            // output is thrown away.
            return QProcess::execute(
                       "sh", {"-c", "find \"$1\" -type f -print0 | xargs -0 cat > /dev/null", "sh",
                              dir.path()}) == 0;
        },
        scan, peer);
    // One voice file and one header per job should make 2 * jobs files. They are counted only
    // after timing, so the count adds nothing to either side.
    if (!measured || filesUnder(dir.path()) != 2 * jobs) {
        std::fprintf(stderr, "a run failed (rows %d of %d: %s)\n", int(list.count()), jobs,
                     qPrintable(ui.jobsText));
        return 1;
    }
    pv::bench::report(what.constData(), scan, peer, "find + cat", Budget);
    return 0;
}
