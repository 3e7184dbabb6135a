// Download benchmark: many small new jobs (header, document and voice file each) in one type
// folder of a local test server, fetched by the download command (each voice file locked by a
// rename, fetched, then renamed to its Downloaded name), against one lftp script sending the
// same FTP commands and, over a round trip, against three lftp processes at once, each with a
// third of the jobs. All sides run against the same server, on loopback and at a simulated
// 25 ms and 60 ms round trip. The server folder is rebuilt before every run, outside the
// timing. The client is logged on before its timing starts; lftp's time includes its start and
// logon. The sides alternate (budgets: loopback <= 0.9x lftp; at 25 ms <= 0.35x the script and
// <= 0.8x the three processes; 60 ms is shown without a budget).

#include "../support/alternating_timing.h"
#include "../support/peer_timing.h"
#include "../support/round_trip.h"
#include "connection_rig.h"
#include "core/jobs/extension_rules.h"
#include "core/transfer/download_command.h"
#include "support/command_counts.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::jobName;

namespace {

constexpr int Runs = 5;

// The 60 ms round trip is shown without a budget.
constexpr bench::JobsLink Links[] = {
    {bench::Loopback, 0.9, -1}, {bench::RealisticRoundTripMs, 0.35, 0.8}, {60, 0, 0}};
const QString Folder = QStringLiteral("type1");
const QString Me = QStringLiteral("TR001");
const QString NoOne = QStringLiteral("     ");

// The server names of one job, and the names its voice file takes while it is downloaded.
struct JobFiles {
    QString header;
    QString document;
    QString voice;
    QString locked;
    QString downloaded;
};

JobFiles jobFiles(int number) {
    return {jobName("N ", number, NoOne, ".hdr"), jobName("N ", number, NoOne, ".doc"),
            jobName("N ", number, NoOne), jobName("L ", number, Me), jobName("D ", number, Me)};
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The type folder as it stands before a download: every job new, nothing else in it.
bool resetFolder(const FtpServerFixture& server, int jobs) {
    static const QByteArray header = test::randomBytes(1024);
    static const QByteArray document = test::randomBytes(3 * 1024);
    static const QByteArray voice = test::randomBytes(6 * 1024);
    QDir folder(server.root() + u'/' + Folder);
    if (!folder.removeRecursively() || !QDir().mkpath(folder.path()))
        return false;
    for (int number = 1; number <= jobs; ++number) {
        const JobFiles files = jobFiles(number);
        if (!test::writeBytes(folder.filePath(files.header), header) ||
            !test::writeBytes(folder.filePath(files.document), document) ||
            !test::writeBytes(folder.filePath(files.voice), voice))
            return false;
    }
    return true;
}

// Every voice file under its Downloaded name on the server, header and document left there.
bool serverFolderDownloaded(const FtpServerFixture& server, int jobs) {
    const QStringList names = filesIn(server.root() + u'/' + Folder);
    const auto downloaded = std::count_if(names.begin(), names.end(), [](const QString& name) {
        return name.startsWith(QStringLiteral("D "));
    });
    return downloaded == jobs && names.size() == 3 * jobs;
}

// Logged on with the server list holding the folder's voice files and the attachment list its
// headers and documents, as after a connect.
std::unique_ptr<ConnectionRig> connectedRig(const FtpServerFixture& server) {
    auto rig = std::make_unique<ConnectionRig>();
    server.applyTo(rig->settings);
    rig->settings.UserType = QStringLiteral("1");
    rig->settings.TransID = Me;
    if (!rig->facade.FtpLogon())
        return nullptr;
    rig->permissions.list = {test::permissionRecord(Me, "Tom Typist", "01", "00")};
    rig->permissions.userRecord = rig->permissions.list.first();
    rig->serverList.clear();
    rig->serverAttachments.clear();
    for (const QString& name : filesIn(server.root() + u'/' + Folder)) {
        if (isServerVoiceFile(name, rig->settings))
            rig->serverList.appendRow(
                JobRow{{name, StatusText(name.left(2)), mid(name, 3, 8), Folder}});
        else
            rig->serverAttachments.append(AttachListItem{name, 1});
    }
    rig->ui.answers = {Yes};
    return rig;
}

bool clientDownloads(ConnectionRig& rig, const FtpServerFixture& server, int jobs) {
    mnuDnldNewFilesClick(rig.context);
    const auto downloaded = std::count_if(rig.log.begin(), rig.log.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Downloaded: "));
    });
    return downloaded == jobs && serverFolderDownloaded(server, jobs) &&
           filesIn(rig.dataPath("Type1")).size() == jobs;
}

QString quoted(const QString& name) {
    return u'"' + name + u'"';
}

// The same commands as the download command for jobs first to last: passive mode, no TLS on a
// plain server, stop at the first failure.
QString lftpScript(const FtpServerFixture& server, const QString& localFolder, int first,
                   int last) {
    QStringList lines{
        QStringLiteral("set cmd:fail-exit true"),
        QStringLiteral("set ftp:passive-mode true"),
        QStringLiteral("set ftp:ssl-allow false"),
        QStringLiteral("set net:max-retries 1"),
        QStringLiteral("open -u %1 ftp://%2:%3")
            .arg(quoted(FtpServerFixture::User + u',' + FtpServerFixture::Password), server.host())
            .arg(server.port()),
        QStringLiteral("cd ") + Folder,
        QStringLiteral("lcd ") + quoted(localFolder)};
    for (int number = first; number <= last; ++number) {
        const JobFiles files = jobFiles(number);
        lines << QStringLiteral("get ") + quoted(files.header)
              << QStringLiteral("get ") + quoted(files.document)
              << QStringLiteral("mv %1 %2").arg(quoted(files.voice), quoted(files.locked))
              << QStringLiteral("get %1 -o %2").arg(quoted(files.locked), quoted(files.downloaded))
              << QStringLiteral("mv %1 %2").arg(quoted(files.locked), quoted(files.downloaded));
    }
    return lines.join(u'\n') + u'\n';
}

// Both sides must end with the same voice files under their Downloaded names.
bool benchLink(const bench::JobsLink& link, int jobs) {
    FtpServerFixture server;
    if (!server.start(FtpServerMode::Plain, {.roundTripMs = link.roundTripMs})) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return false;
    }
    QTemporaryDir work;
    const QString localFolder = work.filePath(QStringLiteral("local"));
    const auto script = [&](int first, int last) {
        return lftpScript(server, localFolder, first, last);
    };
    const QList<QStringList> sequential = bench::lftpShares(work.path(), jobs, 1, script);
    const QList<QStringList> parallel =
        bench::lftpShares(work.path(), jobs, bench::ParallelPeers, script);
    if (sequential.isEmpty() || parallel.isEmpty()) {
        std::fprintf(stderr, "cannot write the lftp scripts\n");
        return false;
    }
    std::unique_ptr<ConnectionRig> rig;
    QStringList ourVoiceFiles;
    // Our run's commands, from the server's log: taken after the run, outside its timing.
    qsizetype ourFirstCommand = -1;
    QStringList ourCommands;
    const auto prepareLftp = [&] {
        if (ourFirstCommand >= 0)
            ourCommands = server.receivedCommands().mid(std::exchange(ourFirstCommand, -1));
        rig.reset();
        return resetFolder(server, jobs) && QDir(localFolder).removeRecursively() &&
               QDir().mkpath(localFolder);
    };
    const auto lftpDownloads = [&](const QList<QStringList>& runs) {
        return bench::runPeersAtOnce(QStringLiteral("lftp"), runs) &&
               serverFolderDownloaded(server, jobs) && filesIn(localFolder).size() == 3 * jobs;
    };
    bench::Timings ours, oneScript, threeAtOnce;
    std::vector<bench::Side> sides{
        {"our",
         [&] {
             rig.reset();
             if (!resetFolder(server, jobs))
                 return false;
             rig = connectedRig(server);
             ourFirstCommand = server.receivedCommands().size();
             return rig != nullptr;
         },
         [&] {
             if (!clientDownloads(*rig, server, jobs))
                 return false;
             ourVoiceFiles = filesIn(rig->dataPath("Type1"));
             return true;
         },
         &ours},
        {"lftp's", prepareLftp, [&] { return lftpDownloads(sequential); }, &oneScript}};
    if (link.parallelBudget >= 0)
        sides.push_back({"three lftp processes'", prepareLftp,
                         [&] { return lftpDownloads(parallel); }, &threeAtOnce});
    const bool measured = bench::alternate(Runs, sides);
    const QStringList peerVoiceFiles =
        filesIn(localFolder).filter(QRegularExpression(QStringLiteral("^D ")));
    if (!measured || ourVoiceFiles != peerVoiceFiles) {
        std::fprintf(stderr, "a run failed, or the sides downloaded different files\n");
        return false;
    }
    const QByteArray what =
        bench::atRoundTrip(
            QStringLiteral("download %1 jobs (header, document, voice, 2 renames)").arg(jobs),
            link.roundTripMs)
            .toUtf8();
    bench::report(what.constData(), ours, oneScript, "lftp", link.sequentialBudget);
    if (link.parallelBudget >= 0)
        bench::report(what.constData(), ours, threeAtOnce, "3 lftp at once", link.parallelBudget);
    std::printf("  our FTP commands per job: %.2f (%s)\n", double(ourCommands.size()) / jobs,
                qPrintable(test::describeCounts(test::countCommandKinds(ourCommands), jobs)));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int jobs = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
    if (bench::peerMissing("download", "lftp", "lftp"))
        return 0;
    for (const bench::JobsLink& link : Links)
        if (!benchLink(link, jobs))
            return 1;
    return 0;
}
