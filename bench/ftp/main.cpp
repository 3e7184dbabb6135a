// FTP benchmark: one large download on loopback through the facade's engines against
// `curl -o` of the same file, and 200 renames on one kept connection against one curl call
// that sends the same 400 commands. Prints medians and ratios (budget: download <= 1.1x curl).

#include "../support/peer_timing.h"
#include "core/ftp/ftps_engine.h"
#include "core/ftp/unl_ftp.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"

#include <QCoreApplication>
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

constexpr int Runs = 3;
constexpr int Renames = 200;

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

void report(const char* what, double ours, double peer, const char* peerName, double budget) {
    std::printf(
        "%-52s %8.3f s   %-8s %8.3f s   ratio %5.2f%s\n", what, ours, peerName, peer, ours / peer,
        budget > 0 ? (ours / peer <= budget ? "  (within budget)" : "  (OVER BUDGET)") : "");
}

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

void benchMode(FtpServerMode mode, FtpTls tls, const char* label, qint64 megabytes) {
    FtpServerFixture fixture;
    if (!fixture.start(mode)) {
        std::fprintf(stderr, "%s\n", qPrintable(fixture.error()));
        return;
    }
    QTemporaryDir local;
    const QString target = local.filePath(QStringLiteral("big.bin"));
    if (!makeBigFile(fixture.root() + QStringLiteral("/big.bin"), megabytes)) {
        std::fprintf(stderr, "cannot write the test file\n");
        return;
    }
    const QStringList curlBase = curlArguments(fixture, tls);
    QStringList curlDownload = curlBase;
    curlDownload.last() += QStringLiteral("big.bin");
    curlDownload << QStringLiteral("-o") << target;
    const double curlSeconds =
        pv::bench::medianSeconds(Runs, [&] { return pv::bench::runCurl(curlDownload); });

    FtpsEngine engine;
    if (!engine.logon(serverOf(fixture, tls)).ok) {
        std::fprintf(stderr, "logon failed\n");
        return;
    }
    const double engineSeconds = pv::bench::medianSeconds(
        Runs, [&] { return engine.download(QStringLiteral("big.bin"), target).ok; });
    report(qPrintable(QStringLiteral("download %1 MB, %2, FTPS engine").arg(megabytes).arg(label)),
           engineSeconds, curlSeconds, "curl -o", 1.1);

    if (tls == FtpTls::None) {
        TUnlFTP client;
        client.setServer(serverOf(fixture, tls));
        if (client.Connect()) {
            const double clientSeconds = pv::bench::medianSeconds(
                Runs, [&] { return client.GetFile(QStringLiteral("big.bin"), target); });
            report(qPrintable(QStringLiteral("download %1 MB, %2, plain-FTP client")
                                  .arg(megabytes)
                                  .arg(label)),
                   clientSeconds, curlSeconds, "curl -o", 1.1);
        }
    }

    // 200 renames back and forth on one connection; curl sends the same commands in one call.
    pv::test::writeBytes(fixture.root() + QStringLiteral("/a.wav"), "x");
    const double renameSeconds = pv::bench::medianSeconds(Runs, [&] {
        for (int i = 0; i < Renames / 2; ++i) {
            for (const auto& [from, to] :
                 {std::pair{"a.wav", "b.wav"}, std::pair{"b.wav", "a.wav"}}) {
                const FtpResult renamed =
                    engine.renameFile(QString::fromLatin1(from), QString::fromLatin1(to));
                if (!renamed.ok) {
                    std::fprintf(stderr, "rename failed: %s\n", qPrintable(renamed.message));
                    return false;
                }
            }
        }
        return true;
    });
    QStringList curlRenames = curlBase;
    curlRenames << QStringLiteral("-I");
    for (int i = 0; i < Renames / 2; ++i)
        curlRenames << QStringLiteral("-Q") << QStringLiteral("RNFR a.wav") << QStringLiteral("-Q")
                    << QStringLiteral("RNTO b.wav") << QStringLiteral("-Q")
                    << QStringLiteral("RNFR b.wav") << QStringLiteral("-Q")
                    << QStringLiteral("RNTO a.wav");
    const double curlRenameSeconds =
        pv::bench::medianSeconds(Runs, [&] { return pv::bench::runCurl(curlRenames); });
    report(qPrintable(QStringLiteral("%1 renames, one connection, %2").arg(Renames).arg(label)),
           renameSeconds, curlRenameSeconds, "curl -Q", 0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    benchMode(FtpServerMode::Plain, FtpTls::None, "plain", megabytes);
    benchMode(FtpServerMode::Explicit, FtpTls::Explicit, "explicit TLS", megabytes);
    return 0;
}
