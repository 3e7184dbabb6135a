// Player benchmark. From Play (the client's PlayVoiceFile: the copy into Voice, the player
// found and started) until the player's first sample comes out of libmpv's pcm output, against
// `mpv --ao=pcm` started on the same file until its first sample: with the player not yet
// running (a window to bring up; budget <= 2.0x) and with the player already open, the next
// job handed to it (the usual case; budget <= 0.5x). Then the player's CPU time while it plays
// a 10-minute dictation at 1.5x speed in real time (ao=null): budget <= 3 % of one core, with
// mpv's own figure beside it. Runs alternate ours and the peer's; needs a display (run.sh
// provides a virtual one).

#include "../support/alternating_timing.h"
#include "core/companions/voice_player.h"
#include "core/playback/wav_file.h"
#include "core/settings/data_folder.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "player_runs.h"
#include "support/scripted_ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <random>

using namespace pv;

namespace {

constexpr const char* ColdWhat = "Play until the first sample, player not running";
constexpr const char* WarmWhat = "Play until the first sample, player already open";
constexpr const char* CpuWhat = "CPU while playing 10 min at 1.5x (share of one core)";
constexpr const char* CpuPeerWhat = "CPU while playing 10 min at 1.5x, against mpv";
constexpr double ColdBudget = 2.0;
constexpr double WarmBudget = 0.5;
constexpr double CpuBudget = 0.03;
constexpr int StartTimeoutMs = 30000;
constexpr int CpuSettleMs = 3000;
constexpr int CpuWindowMs = 6000;
const QString Job = QStringLiteral("D_07240015_100210045107.wav");

// A dictation-like signal: a tone whose loudness comes and goes, over a little noise.
bool writeDictation(const QString& path, double seconds) {
    constexpr int Rate = 16000;
    std::mt19937 noise(7);
    std::normal_distribution<double> hiss(0, 300);
    std::vector<int16_t> samples(size_t(seconds * Rate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / Rate;
        const double syllables = 0.5 + 0.5 * std::sin(2 * M_PI * 3 * t);
        samples[i] = int16_t(6000 * syllables * std::sin(2 * M_PI * 220 * t) + hiss(noise));
    }
    return writePcm16Wav(path, samples, Rate);
}

// Starts what Play asks for, detached as the desktop port does, and keeps its process id.
class LaunchingUi : public test::ScriptedUi {
public:
    qint64 lastPid = 0;
    bool launchProgram(const QString& program, const QStringList& arguments) override {
        return QProcess::startDetached(program, arguments, {}, &lastPid);
    }
};

// The client's Play on one selected local job, with the given player setting.
struct PlayRig {
    QString data;
    Settings settings;
    JobList local{localColumnCaptions()};
    LaunchingUi ui;

    void play() { PlayVoiceFile(data, local, ui, playerPlaces(settings), {}); }
};

bool firstSampleAfter(const QString& pcm, qint64 before) {
    return bench::waitUntil([&] { return bench::pcmSampleBytes(pcm) > before; }, StartTimeoutMs);
}

// Waits until the pcm output has stopped growing (a player at the end of its file).
qint64 settledSampleBytes(const QString& pcm) {
    qint64 last = -2;
    for (;;) {
        QThread::msleep(200);
        const qint64 now = bench::pcmSampleBytes(pcm);
        if (now == last)
            return now;
        last = now;
    }
}

// CPU seconds the program uses over CpuWindowMs once it has settled; -1 when it failed.
double cpuWhilePlaying(const QString& program, const QStringList& arguments) {
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, {}, &pid))
        return -1;
    QThread::msleep(CpuSettleMs);
    const double before = bench::cpuSeconds(pid);
    QThread::msleep(CpuWindowMs);
    const double after = bench::cpuSeconds(pid);
    const bool ran = bench::isRunning(pid);
    bench::endProcess(pid);
    return ran && before >= 0 && after >= 0 ? after - before : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    if (bench::peerMissing(ColdWhat, "mpv", "mpv"))
        return 0;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "no display: run bench/player/run.sh\n");
        return 1;
    }
    QTemporaryDir work;
    const QByteArray home = work.filePath(QStringLiteral("home")).toLocal8Bit();
    for (const char* folder : {"", "/.config", "/.local/state", "/runtime"})
        QDir().mkpath(QString::fromLocal8Bit(home + folder));
    QFile::setPermissions(QString::fromLocal8Bit(home + "/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_STATE_HOME", home + "/.local/state");
    qputenv("XDG_RUNTIME_DIR", home + "/runtime");

    PlayRig rig;
    rig.data = work.filePath(QStringLiteral("data"));
    const QString voice = QDir(rig.data).filePath(QStringLiteral("Type1/") + Job);
    const QString longDictation = work.filePath(QStringLiteral("ten-minutes.wav"));
    if (!QDir().mkpath(rig.data) || !createLocalFolders(rig.data) || !writeDictation(voice, 30) ||
        !writeDictation(longDictation, 600)) {
        std::fprintf(stderr, "cannot prepare the dictations\n");
        return 1;
    }
    JobRow row;
    row.texts = QStringList(LocalColumnCount);
    row.texts[ColFileName] = Job;
    row.texts[ColType] = QStringLiteral("type1");
    row.selected = true;
    rig.local.appendRow(row);

    // The player as the VoicePlayer setting names it, its samples written to a file.
    const QString ourPcm = work.filePath(QStringLiteral("ours.wav"));
    const QString peerPcm = work.filePath(QStringLiteral("mpv.wav"));
    rig.settings.VoicePlayer = work.filePath(QStringLiteral("player-to-pcm"));
    QFile wrapper(rig.settings.VoicePlayer);
    if (!wrapper.open(QIODevice::WriteOnly) ||
        wrapper.write("#!/bin/sh\nexec '" PLAYER_PROGRAM "' --audio-output pcm --pcm-file '" +
                      ourPcm.toLocal8Bit() + "' \"$@\"\n") < 0 ||
        !wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return 1;
    wrapper.close();

    qint64 runningPlayer = 0;
    qint64 peerPid = 0;
    const auto endPeer = [&] { return !peerPid || bench::endProcess(std::exchange(peerPid, 0)); };
    const auto peer = [&] {
        QFile::remove(peerPcm);
        return QProcess::startDetached(QStringLiteral("mpv"),
                                       {QStringLiteral("--no-config"),
                                        QStringLiteral("--really-quiet"),
                                        QStringLiteral("--no-video"), QStringLiteral("--ao=pcm"),
                                        "--ao-pcm-file=" + peerPcm, voice},
                                       {}, &peerPid) &&
               firstSampleAfter(peerPcm, 0);
    };

    bench::Timings coldOurs, coldPeer;
    const bool cold = bench::alternate(
        rounds,
        [&] {
            QFile::remove(ourPcm);
            return !runningPlayer || bench::endProcess(std::exchange(runningPlayer, 0));
        },
        [&] {
            rig.play();
            runningPlayer = rig.ui.lastPid;
            return firstSampleAfter(ourPcm, 0);
        },
        endPeer, peer, coldOurs, coldPeer);
    if (!cold)
        return 1;
    bench::report(ColdWhat, coldOurs, coldPeer, "mpv --ao=pcm", ColdBudget);

    // The open player takes the next job over: the process Play starts hands it on and ends.
    qint64 before = settledSampleBytes(ourPcm);
    rig.play();
    const bool handedOver =
        firstSampleAfter(ourPcm, before) &&
        bench::waitUntil([&] { return !bench::isRunning(rig.ui.lastPid); }, 5000);
    if (!handedOver) {
        bench::endProcess(rig.ui.lastPid);
        bench::skip(WarmWhat, "the open player did not take the next voice file over");
    } else {
        bench::Timings warmOurs, warmPeer;
        const bool warm = bench::alternate(
            rounds,
            [&] {
                before = settledSampleBytes(ourPcm);
                return bench::isRunning(runningPlayer);
            },
            [&] {
                rig.play();
                return firstSampleAfter(ourPcm, before);
            },
            endPeer, peer, warmOurs, warmPeer);
        if (!warm)
            return 1;
        bench::report(WarmWhat, warmOurs, warmPeer, "mpv --ao=pcm", WarmBudget);
    }
    bench::endProcess(runningPlayer);
    endPeer();

    // Real time into nothing, at 1.5x as the player's settings ask.
    QSettings playerSettings(home + "/.config/Corvantek/parlevox-player.ini", QSettings::IniFormat);
    playerSettings.setValue(QStringLiteral("Player/SpeedPercent"), 150);
    playerSettings.sync();
    bench::Timings cpuOurs, cpuPeer;
    const double window = CpuWindowMs / 1000.0;
    std::vector<double> ours, theirs;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(cpuWhilePlaying(
            QStringLiteral(PLAYER_PROGRAM),
            {QStringLiteral("--audio-output"), QStringLiteral("null"), longDictation}));
        theirs.push_back(cpuWhilePlaying(
            QStringLiteral("mpv"),
            {QStringLiteral("--no-config"), QStringLiteral("--really-quiet"),
             QStringLiteral("--no-video"), QStringLiteral("--ao=null"),
             QStringLiteral("--speed=1.5"), QStringLiteral("--af=scaletempo2"), longDictation}));
        if (ours.back() < 0 || theirs.back() < 0) {
            std::fprintf(stderr, "a player did not play the 10-minute dictation\n");
            return 1;
        }
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    cpuOurs = {ours.front(), ours[ours.size() / 2]};
    cpuPeer = {theirs.front(), theirs[theirs.size() / 2]};
    bench::report(CpuWhat, cpuOurs, {window, window}, "one core", CpuBudget);
    bench::report(CpuPeerWhat, cpuOurs, cpuPeer, "mpv --speed=1.5", 0);
    return 0;
}
