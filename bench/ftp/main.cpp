// FTP benchmark: one large download through the facade's engines against `curl -o` of the same
// file, and 200 renames on one kept connection against one curl call that sends the same 400
// commands, each pair of sides alternated against the same server, on loopback and at a
// simulated 25 ms round trip (budget: download <= 1.0x curl, plain and TLS; the renames are
// shown without a budget). Then the large download over a 10 MB/s link, cut once half-way by a
// lost connection and resumed, against curl's uninterrupted download over the same link
// (budget <= 1.15x).

#include "../support/alternating_timing.h"
#include "../support/peer_timing.h"
#include "../support/round_trip.h"
#include "core/ftp/ftps_engine.h"
#include "core/ftp/unl_ftp.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace pv;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;

namespace {

// Each side runs this many times, alternating with its peer.
constexpr int Runs = 5;
constexpr double DownloadBudget = 1.0;
// The renames are done as 100 round trips a.wav→b.wav→a.wav.
constexpr int Renames = 200;
constexpr double ResumedBudget = 1.15;
// 10 MB here means decimal megabytes. At this rate 200 MiB takes about 21 s (209715200 / 10^7).
constexpr qint64 LinkBytesPerSecond = 10 * 1000 * 1000;

FtpServer serverOf(const FtpServerFixture& fixture, FtpTls tls) {
    FtpServer server;
    server.host = fixture.host();
    server.port = fixture.port();
    server.user = FtpServerFixture::User;
    server.password = FtpServerFixture::Password;
    server.tls = tls;
    server.caFile = FtpServerFixture::caFile();
    return server;
}

QStringList curlArguments(const FtpServerFixture& fixture, FtpTls tls) {
    QStringList arguments{QStringLiteral("-sS"), QStringLiteral("-u"),
                          FtpServerFixture::User + u':' + FtpServerFixture::Password};
    if (tls == FtpTls::Explicit)
        arguments << QStringLiteral("--ssl-reqd") << QStringLiteral("--cacert")
                  << FtpServerFixture::caFile() << QStringLiteral("--tlsv1.2")
                  << QStringLiteral("--tls-max") << QStringLiteral("1.2");
    return arguments << QStringLiteral("ftp://127.0.0.1:%1/").arg(fixture.port());
}

QByteArray digestOf(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// Repeats one random 1 MiB block, so the file is `megabytes` MiB long.
bool makeBigFile(const QString& path, qint64 megabytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block = pv::test::randomBytes(1024 * 1024);
    for (qint64 i = 0; i < megabytes; ++i)
        if (file.write(block) != block.size())
            return false;
    return true;
}

// One server per mode and round trip. The engine logs on once before the timing, so its runs reuse
// that session, while every curl run connects and logs on again.
void benchMode(FtpServerMode mode, FtpTls tls, const char* label, int roundTripMs,
               qint64 megabytes) {
    FtpServerFixture fixture;
    if (!fixture.start(mode, {.roundTripMs = roundTripMs})) {
        std::fprintf(stderr, "%s\n", qPrintable(fixture.error()));
        return;
    }
    QTemporaryDir local;
    const QString target = local.filePath(QStringLiteral("big.bin"));
    if (!makeBigFile(fixture.root() + QStringLiteral("/big.bin"), megabytes)) {
        std::fprintf(stderr, "cannot write the test file\n");
        return;
    }
    // Our file and curl's must both hash to this digest, or the run counts as failed.
    const QByteArray expected = digestOf(fixture.root() + QStringLiteral("/big.bin"));
    const QString curlTarget = local.filePath(QStringLiteral("curl.bin"));
    const QStringList curlBase = curlArguments(fixture, tls);
    QStringList curlDownload = curlBase;
    curlDownload.last() += QStringLiteral("big.bin");
    curlDownload << QStringLiteral("-o") << curlTarget;
    // Runs before every run of either side, so neither side finds an old target. It always
    // succeeds.
    const auto removeTargets = [&] {
        QFile::remove(target);
        QFile::remove(curlTarget);
        return true;
    };
    const auto runCurl = [&] {
        return pv::bench::runCurl(curlDownload) && digestOf(curlTarget) == expected;
    };

    FtpsEngine engine;
    if (!engine.logon(serverOf(fixture, tls)).ok) {
        std::fprintf(stderr, "logon failed\n");
        return;
    }
    pv::bench::Timings ours;
    pv::bench::Timings curl;
    if (pv::bench::alternate(
            Runs, removeTargets,
            [&] {
                return engine.download(QStringLiteral("big.bin"), target).ok &&
                       digestOf(target) == expected;
            },
            runCurl, ours, curl))
        pv::bench::report(
            qPrintable(pv::bench::atRoundTrip(
                QStringLiteral("download %1 MB, %2, FTPS engine").arg(megabytes).arg(label),
                roundTripMs)),
            ours, curl, "curl -o", DownloadBudget);

    // The plain-FTP client gets a second pairing against curl only without TLS. It connects once,
    // outside the timing.
    if (tls == FtpTls::None) {
        TUnlFTP client;
        client.setServer(serverOf(fixture, tls));
        if (client.Connect() && pv::bench::alternate(
                                    Runs, removeTargets,
                                    [&] {
                                        return client.GetFile(QStringLiteral("big.bin"), target) &&
                                               digestOf(target) == expected;
                                    },
                                    runCurl, ours, curl))
            pv::bench::report(qPrintable(pv::bench::atRoundTrip(
                                  QStringLiteral("download %1 MB, %2, plain-FTP client")
                                      .arg(megabytes)
                                      .arg(label),
                                  roundTripMs)),
                              ours, curl, "curl -o", DownloadBudget);
    }

    // 200 renames back and forth on one connection; curl sends the same commands in one call.
    // Both end where they began: a.wav is there and b.wav is not.
    const QString a = fixture.root() + QStringLiteral("/a.wav");
    const QString b = fixture.root() + QStringLiteral("/b.wav");
    pv::test::writeBytes(a, "x");
    const auto renamedBack = [&] { return QFile::exists(a) && !QFile::exists(b); };
    QStringList curlRenames = curlBase;
    // With -I, curl only sends the -Q commands and fetches no file.
    curlRenames << QStringLiteral("-I");
    // Each pass adds four commands, so 100 passes send 200 RNFR/RNTO pairs, 400 commands in all,
    // matching our 200 renames.
    for (int i = 0; i < Renames / 2; ++i)
        curlRenames << QStringLiteral("-Q") << QStringLiteral("RNFR a.wav") << QStringLiteral("-Q")
                    << QStringLiteral("RNTO b.wav") << QStringLiteral("-Q")
                    << QStringLiteral("RNFR b.wav") << QStringLiteral("-Q")
                    << QStringLiteral("RNTO a.wav");
    pv::bench::Timings renames;
    pv::bench::Timings curlRenaming;
    if (pv::bench::alternate(
            Runs, renamedBack,
            [&] {
                // Stops at the first failed rename and prints the server's message; the run then
                // counts as failed.
                for (int i = 0; i < Renames / 2; ++i) {
                    for (const auto& [from, to] :
                         {std::pair{"a.wav", "b.wav"}, std::pair{"b.wav", "a.wav"}}) {
                        const FtpResult renamed =
                            engine.renameFile(QString::fromLatin1(from), QString::fromLatin1(to));
                        if (!renamed.ok) {
                            std::fprintf(stderr, "rename failed: %s\n",
                                         qPrintable(renamed.message));
                            return false;
                        }
                    }
                }
                return true;
            },
            [&] { return pv::bench::runCurl(curlRenames); }, renames, curlRenaming))
        pv::bench::report(
            qPrintable(pv::bench::atRoundTrip(
                QStringLiteral("%1 renames, one connection, %2").arg(Renames).arg(label),
                roundTripMs)),
            renames, curlRenaming, "curl -Q", 0);
}

// Each of our runs gets a server of its own, as a server loses its connections only once.
void benchResumedDownload(qint64 megabytes) {
    // Both servers use this folder as their root, so the steady and the dropping server serve the
    // same file.
    QTemporaryDir served;
    const QString source = served.filePath(QStringLiteral("big.bin"));
    if (!makeBigFile(source, megabytes)) {
        std::fprintf(stderr, "cannot write the test file\n");
        return;
    }
    const QByteArray expected = digestOf(source);
    pv::test::FtpServerOptions link;
    link.throttleBytesPerSecond = LinkBytesPerSecond;
    link.root = served.path();
    FtpServerFixture steady;
    // The steady server stays up for all of curl's runs, at the same throttled rate.
    if (!steady.start(FtpServerMode::Plain, link)) {
        std::fprintf(stderr, "%s\n", qPrintable(steady.error()));
        return;
    }
    pv::test::FtpServerOptions cut = link;
    // Cuts the connection after half the file, e.g. 104857600 bytes of 200 MiB.
    cut.dropAfterBytes = megabytes * 1024 * 1024 / 2;
    FtpServerFixture dropping;
    FtpsEngine engine;
    QTemporaryDir local;
    const QString target = local.filePath(QStringLiteral("big.bin"));
    const QString curlTarget = local.filePath(QStringLiteral("curl.bin"));
    QStringList curlDownload = curlArguments(steady, FtpTls::None);
    curlDownload.last() += QStringLiteral("big.bin");
    curlDownload << QStringLiteral("-o") << curlTarget;
    pv::bench::Timings ours;
    pv::bench::Timings curl;
    if (pv::bench::alternate(
            Runs,
            [&] {
                // The target is removed so each resumed download starts from nothing. The dropping
                // server is started fresh and logged on to before the timing begins.
                QFile::remove(target);
                return dropping.start(FtpServerMode::Plain, cut) &&
                       engine.logon(serverOf(dropping, FtpTls::None)).ok;
            },
            [&] {
                // It counts only if the download recovers from the cut and the whole file's digest
                // matches.
                return engine.download(QStringLiteral("big.bin"), target).ok &&
                       digestOf(target) == expected;
            },
            [&] {
                // Stops our run's server before curl runs, so only one server is active. A target
                // that is already gone counts as removed.
                dropping.stop();
                return QFile::remove(curlTarget) || !QFile::exists(curlTarget);
            },
            [&] { return pv::bench::runCurl(curlDownload) && digestOf(curlTarget) == expected; },
            ours, curl))
        pv::bench::report(qPrintable(QStringLiteral("download %1 MB over a 10 MB/s link, dropped "
                                                    "once at 50 %, plain, FTPS engine")
                                         .arg(megabytes)),
                          ours, curl, "curl -o, not dropped", ResumedBudget);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    // A missing curl ends the benchmark with status 0, not as a failure.
    if (pv::bench::peerMissing("FTP downloads and renames", "curl", "curl"))
        return 0;
    // Plain and explicit TLS, each on loopback and at the simulated round trip, make four server
    // setups, followed by one resumed-download comparison.
    for (const int roundTripMs : {pv::bench::Loopback, pv::bench::RealisticRoundTripMs}) {
        benchMode(FtpServerMode::Plain, FtpTls::None, "plain", roundTripMs, megabytes);
        benchMode(FtpServerMode::Explicit, FtpTls::Explicit, "explicit TLS", roundTripMs,
                  megabytes);
    }
    benchResumedDownload(megabytes);
    return 0;
}
