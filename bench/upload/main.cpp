// Upload benchmarks against a local test server, each measured beside its peers in the same run
// against the same server, on loopback and at a simulated 25 ms round trip, the sides' runs
// alternating:
//  - many small jobs (header and document each, every file stored under a temporary name and
//    renamed, then each voice file renamed to Uploaded) by the Upload All command, against one
//    lftp script sending the same FTP commands (budget: loopback <= 0.9x, at 25 ms <= 0.35x)
//    and, over the round trip, against three lftp processes at once, each with a third of the
//    jobs (budget <= 0.8x);
//  - one large file by UploadLocalFile, plain and over explicit TLS, against curl -T of the same
//    file to a temporary name followed by the same rename (budget <= 1.0x curl).
// The server folder and the local jobs are put back before every run, outside the timing. The
// client is logged on before its timing starts; lftp's and curl's times include their logon.
// Prints the minimum and median of each side and the ratio of the medians; a missing peer
// program skips its line, naming the package.

#include "../support/alternating_timing.h"
#include "../support/peer_timing.h"
#include "../support/round_trip.h"
#include "connection_rig.h"
#include "core/jobs/extension_rules.h"
#include "core/transfer/complete_put.h"
#include "core/transfer/upload_command.h"
#include "core/transfer/upload_routines.h"
#include "support/command_counts.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::jobName;

namespace {

constexpr int Runs = 5;
constexpr double LargeFileBudget = 1.0;
constexpr bench::JobsLink Links[] = {{bench::Loopback, 0.9, -1},
                                     {bench::RealisticRoundTripMs, 0.35, 0.8}};
const QString Folder = QStringLiteral("type1");
const QString Me = QStringLiteral("TR001");

// The names of one job: its local voice file before and after, its files, the server voice.
struct JobFiles {
    QString attached;
    QString uploaded;
    QString header;
    QString document;
    QString serverVoice;
};

JobFiles jobFiles(int number) {
    const QString attached = jobName("A ", number, Me);
    return {
        attached, jobName("U ", number, Me),
        DerivedHeaderName(attached, Me, QStringLiteral("Header")),
        DerivedDocumentName(attached, Me, false, QStringLiteral("Report"), QStringLiteral(".doc")),
        jobName("D ", number, Me)};
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// ---- many small jobs ----------------------------------------------------------------------

// The server folder before an upload: each job's voice file Downloaded, nothing else.
bool resetServerFolder(const FtpServerFixture& server, int jobs) {
    QDir folder(server.root() + u'/' + Folder);
    if (!folder.removeRecursively() || !QDir().mkpath(folder.path()))
        return false;
    for (int number = 1; number <= jobs; ++number)
        if (!test::writeBytes(folder.filePath(jobFiles(number).serverVoice), "voice"))
            return false;
    return true;
}

// Every job's header and document on the server and its voice file Uploaded, nothing else.
bool serverFolderUploaded(const FtpServerFixture& server, int jobs) {
    const QStringList names = filesIn(server.root() + u'/' + Folder);
    const auto uploaded = std::count_if(names.begin(), names.end(), [](const QString& name) {
        return name.startsWith(QStringLiteral("U ")) && name.endsWith(QStringLiteral(".wav"));
    });
    return uploaded == jobs && names.size() == 3 * jobs;
}

// The local jobs, each Attachment with its header and document.
bool writeLocalJobs(const QString& dataFolder, int jobs) {
    static const QByteArray header = test::randomBytes(1024);
    static const QByteArray document = test::randomBytes(24 * 1024);
    const QDir data(dataFolder);
    QDir(data.filePath(QStringLiteral("Type1"))).removeRecursively();
    for (const char* folder : {"Type1", "Headers", "Documents"})
        QDir().mkpath(data.filePath(QLatin1String(folder)));
    for (int number = 1; number <= jobs; ++number) {
        const JobFiles files = jobFiles(number);
        if (!test::writeBytes(data.filePath(QStringLiteral("Type1/") + files.attached), "voice") ||
            !test::writeBytes(data.filePath(QStringLiteral("Headers/") + files.header), header) ||
            !test::writeBytes(data.filePath(QStringLiteral("Documents/") + files.document),
                              document))
            return false;
    }
    return true;
}

std::unique_ptr<ConnectionRig> connectedRig(const FtpServerFixture& server, int jobs) {
    auto rig = std::make_unique<ConnectionRig>();
    server.applyTo(rig->settings);
    rig->settings.UserType = QStringLiteral("1");
    rig->settings.TransID = Me;
    if (!writeLocalJobs(rig->dataPath(QStringLiteral(".")), jobs) || !rig->facade.FtpLogon())
        return nullptr;
    rig->permissions.list = {test::permissionRecord(Me, "Tom Typist", "01", "00")};
    rig->serverList.clear();
    rig->serverAttachments.clear();
    for (const QString& name : filesIn(server.root() + u'/' + Folder))
        rig->serverList.appendRow(
            JobRow{{name, StatusText(name.left(2)), mid(name, 3, 8), Folder}});
    LoadLocalFiles(rig->localStore, QString());
    rig->ui.answers = {Yes};
    return rig;
}

bool clientUploads(ConnectionRig& rig, const FtpServerFixture& server, int jobs) {
    mnuUploadAllClick(rig.context);
    const auto uploaded = std::count_if(rig.log.begin(), rig.log.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Uploaded: "));
    });
    return uploaded == 2 * jobs && serverFolderUploaded(server, jobs);
}

QString quoted(const QString& name) {
    return u'"' + name + u'"';
}

QString lftpOpen(const FtpServerFixture& server) {
    return QStringLiteral("set cmd:fail-exit true\nset ftp:passive-mode true\n"
                          "set ftp:ssl-allow false\nset net:max-retries 1\n") +
           QStringLiteral("open -u %1 ftp://%2:%3\n")
               .arg(quoted(FtpServerFixture::User + u',' + FtpServerFixture::Password),
                    server.host())
               .arg(server.port());
}

// The same commands as the upload of jobs first to last: each file under a temporary name,
// renamed; then the renames of the voice files.
QString lftpJobsScript(const FtpServerFixture& server, const QString& dataFolder, int first,
                       int last) {
    QStringList lines{lftpOpen(server) + QStringLiteral("cd ") + Folder,
                      QStringLiteral("lcd ") + quoted(dataFolder)};
    for (int number = first; number <= last; ++number) {
        const JobFiles files = jobFiles(number);
        for (const auto& [local, remote] : {std::pair{QStringLiteral("Headers/"), files.header},
                                            {QStringLiteral("Documents/"), files.document}}) {
            const QString temporary = temporaryPutName();
            lines << QStringLiteral("put %1 -o %2").arg(quoted(local + remote), quoted(temporary))
                  << QStringLiteral("mv %1 %2").arg(quoted(temporary), quoted(remote));
        }
    }
    for (int number = first; number <= last; ++number)
        lines << QStringLiteral("mv %1 %2")
                     .arg(quoted(jobFiles(number).serverVoice), quoted(jobFiles(number).uploaded));
    return lines.join(u'\n') + u'\n';
}

bool benchSmallJobs(const FtpServerFixture& server, const bench::JobsLink& link, int jobs) {
    const QByteArray what =
        bench::atRoundTrip(QStringLiteral("upload %1 jobs (header and document through temporary "
                                          "names, voice renamed), plain FTP")
                               .arg(jobs),
                           link.roundTripMs)
            .toUtf8();
    if (bench::peerMissing(what.constData(), "lftp", "lftp"))
        return true;
    std::unique_ptr<ConnectionRig> rig;
    QTemporaryDir peerData;
    QList<QStringList> runs;
    // Our run's commands, from the server's log: taken after the run, outside its timing.
    qsizetype ourFirstCommand = -1;
    QStringList ourCommands;
    const auto lftpUploads = [&](int parts, bench::Timings* times) {
        return bench::Side{
            parts == 1 ? "lftp's" : "three lftp processes'",
            [&, parts] {
                if (ourFirstCommand >= 0)
                    ourCommands = server.receivedCommands().mid(std::exchange(ourFirstCommand, -1));
                rig.reset();
                if (!resetServerFolder(server, jobs) || !writeLocalJobs(peerData.path(), jobs))
                    return false;
                runs = bench::lftpShares(peerData.path(), jobs, parts, [&](int first, int last) {
                    return lftpJobsScript(server, peerData.path(), first, last);
                });
                return !runs.isEmpty();
            },
            [&] {
                return bench::runPeersAtOnce(QStringLiteral("lftp"), runs) &&
                       serverFolderUploaded(server, jobs);
            },
            times};
    };
    bench::Timings ours, oneScript, threeAtOnce;
    std::vector<bench::Side> sides{{"our",
                                    [&] {
                                        rig.reset();
                                        rig = resetServerFolder(server, jobs)
                                                  ? connectedRig(server, jobs)
                                                  : nullptr;
                                        ourFirstCommand = server.receivedCommands().size();
                                        return rig != nullptr;
                                    },
                                    [&] { return clientUploads(*rig, server, jobs); }, &ours},
                                   lftpUploads(1, &oneScript)};
    if (link.parallelBudget >= 0)
        sides.push_back(lftpUploads(bench::ParallelPeers, &threeAtOnce));
    if (!bench::alternate(Runs, sides))
        return false;
    bench::report(what.constData(), ours, oneScript, "lftp", link.sequentialBudget);
    if (link.parallelBudget >= 0)
        bench::report(what.constData(), ours, threeAtOnce, "3 lftp at once", link.parallelBudget);
    std::printf("  our FTP commands per job: %.2f (%s)\n", double(ourCommands.size()) / jobs,
                qPrintable(test::describeCounts(test::countCommandKinds(ourCommands), jobs)));
    return true;
}

// ---- one large file -----------------------------------------------------------------------

// The server speaks plain FTP or explicit TLS.
bool benchLargeFile(const FtpServerFixture& server, FtpServerMode mode, int roundTripMs,
                    int megabytes) {
    const bool tls = mode == FtpServerMode::Explicit;
    const QByteArray what =
        bench::atRoundTrip(QStringLiteral("upload one %1 MB file, %2 (temporary name, rename)")
                               .arg(megabytes)
                               .arg(tls ? "explicit TLS" : "plain FTP"),
                           roundTripMs)
            .toUtf8();
    if (bench::peerMissing(what.constData(), "curl", "curl"))
        return true;
    QTemporaryDir work;
    const QString local = work.filePath(QStringLiteral("large.doc"));
    {
        QFile file(local);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block = test::randomBytes(1024 * 1024);
        for (int i = 0; i < megabytes; ++i)
            if (file.write(block) != block.size())
                return false;
    }
    const QString target = server.root() + u'/' + Folder + QStringLiteral("/large.doc");
    auto rig = connectedRig(server, 0);
    if (!rig)
        return false;
    const qint64 size = qint64(megabytes) * 1024 * 1024;
    const auto stored = [&] {
        const QStringList names = filesIn(QFileInfo(target).path());
        return QFileInfo(target).size() == size &&
               std::none_of(names.begin(), names.end(), isTemporaryPutName);
    };
    const auto clear = [&] {
        QFile::remove(target);
        return !QFile::exists(target);
    };
    const QString url = QStringLiteral("ftp://%1:%2/").arg(server.host()).arg(server.port());
    const QString remoteFolder = u'/' + Folder + u'/';
    const QStringList curlTls{QStringLiteral("--ssl-reqd"), QStringLiteral("--cacert"),
                              FtpServerFixture::caFile(), QStringLiteral("--tls-max"),
                              QStringLiteral("1.2")};
    bench::Timings ours, peer;
    const bool ran = bench::alternate(
        Runs, clear,
        [&] {
            return UploadLocalFile(rig->context, local, Folder + QStringLiteral("/large.doc"),
                                   {1, 1}) &&
                   stored();
        },
        clear,
        [&] {
            const QString temporary = temporaryPutName();
            return pv::bench::runCurl(
                       (tls ? curlTls : QStringList{}) +
                       QStringList{QStringLiteral("-sS"), QStringLiteral("--user"),
                                   FtpServerFixture::User + u':' + FtpServerFixture::Password,
                                   QStringLiteral("-T"), local, url + Folder + u'/' + temporary,
                                   QStringLiteral("-Q"),
                                   QStringLiteral("-RNFR ") + remoteFolder + temporary,
                                   QStringLiteral("-Q"),
                                   QStringLiteral("-RNTO ") + remoteFolder +
                                       QStringLiteral("large.doc")}) &&
                   stored();
        },
        ours, peer);
    if (!ran)
        return false;
    bench::report(what.constData(), ours, peer, "curl", LargeFileBudget);
    return true;
}

// A server of the given mode and round trip, with an empty type folder.
bool startServer(FtpServerFixture& server, FtpServerMode mode, int roundTripMs) {
    if (server.start(mode, {.roundTripMs = roundTripMs}) &&
        QDir().mkpath(server.root() + u'/' + Folder))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(server.error()));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int jobs = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
    const int megabytes = argc > 2 ? QByteArray(argv[2]).toInt() : 200;
    for (const bench::JobsLink& link : Links) {
        FtpServerFixture plain;
        FtpServerFixture tls;
        if (!startServer(plain, FtpServerMode::Plain, link.roundTripMs) ||
            !startServer(tls, FtpServerMode::Explicit, link.roundTripMs))
            return 1;
        if (!benchSmallJobs(plain, link, jobs) ||
            !benchLargeFile(plain, FtpServerMode::Plain, link.roundTripMs, megabytes) ||
            !benchLargeFile(tls, FtpServerMode::Explicit, link.roundTripMs, megabytes)) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
    }
    return 0;
}
