// The FTP test server's simulated network, seen from the curl command-line client: a round trip
// before each reply and each data connection, clients in parallel served side by side, and a
// rate cap on each data connection in every TLS mode and both directions. The benchmarks
// measure the client against its peers on exactly this.

#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <vector>

using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::FtpServerOptions;
using pv::test::randomBytes;
using pv::test::readBytes;
using pv::test::writeBytes;

namespace {

// curl's arguments for one transfer: `transfer` names the file (and -T for an upload). It
// prints the seconds until the transfer started and in all.
QStringList curlArguments(const FtpServerFixture& server, FtpServerMode mode,
                          const QStringList& transfer) {
    QStringList arguments{QStringLiteral("-sS"), QStringLiteral("-u"),
                          FtpServerFixture::User + u':' + FtpServerFixture::Password,
                          QStringLiteral("-w"),
                          QStringLiteral("%{time_starttransfer} %{time_total}")};
    if (mode != FtpServerMode::Plain)
        arguments << QStringLiteral("--ssl-reqd") << QStringLiteral("--cacert")
                  << FtpServerFixture::caFile() << QStringLiteral("--tls-max")
                  << QStringLiteral("1.2");
    const QString scheme =
        mode == FtpServerMode::Implicit ? QStringLiteral("ftps") : QStringLiteral("ftp");
    arguments << QStringLiteral("%1://%2:%3/").arg(scheme, server.host()).arg(server.port());
    arguments.last() += transfer.first();
    return arguments + transfer.mid(1);
}

// Long enough that a reply's own work (a TLS hand-shake on a busy machine) stays well within one.
constexpr int RoundTripMs = 200;
constexpr double RoundTrip = RoundTripMs / 1000.0;

struct CurlSeconds {
    double startTransfer = -1;
    double total = -1;
};

CurlSeconds finished(QProcess& curl) {
    if (!curl.waitForFinished(60000) || curl.exitCode() != 0) {
        qWarning("curl failed: %s", curl.readAllStandardError().constData());
        return {};
    }
    const QList<QByteArray> seconds = curl.readAllStandardOutput().split(' ');
    return seconds.size() == 2 ? CurlSeconds{seconds[0].toDouble(), seconds[1].toDouble()}
                               : CurlSeconds{};
}

CurlSeconds runCurl(const QStringList& arguments) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), arguments);
    return finished(curl);
}

} // namespace

class SimulatedNetworkTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
            QSKIP("the curl program is missing: apt-get install curl");
    }

    // Every reply before the transfer and the data connection's set-up each take one round
    // trip, no more: logon (banner, USER, PASS, the TLS commands), PWD, EPSV, the data
    // connection, TYPE, SIZE, RETR.
    void roundTrips_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("roundTrips");
        QTest::newRow("plain") << int(FtpServerMode::Plain) << 9;
        QTest::newRow("explicit TLS: AUTH, PBSZ, PROT") << int(FtpServerMode::Explicit) << 12;
        QTest::newRow("implicit TLS: PBSZ, PROT") << int(FtpServerMode::Implicit) << 11;
    }

    void roundTrips() {
        QFETCH(int, mode);
        QFETCH(int, roundTrips);
        FtpServerFixture server;
        QVERIFY2(server.start(FtpServerMode(mode), FtpServerOptions{.roundTripMs = RoundTripMs}),
                 qPrintable(server.error()));
        QVERIFY(writeBytes(server.root() + QStringLiteral("/small.hdr"), "header"));
        QTemporaryDir local;
        const CurlSeconds seconds =
            runCurl(curlArguments(server, FtpServerMode(mode),
                                  {QStringLiteral("small.hdr"), QStringLiteral("-o"),
                                   local.filePath(QStringLiteral("small.hdr"))}));
        QVERIFY(seconds.startTransfer > 0);
        QCOMPARE(int(std::floor(seconds.startTransfer / RoundTrip)), roundTrips);
        QCOMPARE(readBytes(local.filePath(QStringLiteral("small.hdr"))), QByteArray("header"));
    }

    // Three clients at once finish in about the time of one: each is served on its own
    // thread, not queued behind the others' delays (that would take three times as long). Their
    // changes of folder do not touch each other or the server: the folder can be replaced
    // afterwards and is still served.
    void parallelClientsAreNotQueued() {
        constexpr int RoundTripsOfOne = 9;
        FtpServerFixture server;
        QVERIFY2(server.start(FtpServerMode::Plain, FtpServerOptions{.roundTripMs = RoundTripMs}),
                 qPrintable(server.error()));
        const QString folder = server.root() + QStringLiteral("/type1");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes(folder + QStringLiteral("/small.hdr"), "header"));
        QTemporaryDir local;
        std::vector<std::unique_ptr<QProcess>> clients;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 3; ++i) {
            clients.push_back(std::make_unique<QProcess>());
            clients.back()->start(
                QStringLiteral("curl"),
                curlArguments(server, FtpServerMode::Plain,
                              {QStringLiteral("type1/small.hdr"), QStringLiteral("-o"),
                               local.filePath(QStringLiteral("copy%1.hdr").arg(i))}));
        }
        for (const auto& client : clients)
            QVERIFY(finished(*client).total > 0);
        const double seconds = double(clock.elapsed()) / 1000;
        QVERIFY2(seconds < 2 * RoundTripsOfOne * RoundTrip,
                 qPrintable(QStringLiteral("three clients took %1 s").arg(seconds)));

        QVERIFY(QDir(folder).removeRecursively() && QDir().mkpath(folder));
        QVERIFY(writeBytes(folder + QStringLiteral("/small.hdr"), "new header"));
        QVERIFY(runCurl(curlArguments(server, FtpServerMode::Plain,
                                      {QStringLiteral("type1/small.hdr"), QStringLiteral("-o"),
                                       local.filePath(QStringLiteral("again.hdr"))}))
                    .total > 0);
        QCOMPARE(readBytes(local.filePath(QStringLiteral("again.hdr"))), QByteArray("new header"));
    }

    // A capped data connection moves no faster than the cap, whichever way and in every mode,
    // and still moves every byte.
    void rateCap_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("upload");
        for (const auto& [name, mode] : {std::pair{"plain", FtpServerMode::Plain},
                                         {"explicit TLS", FtpServerMode::Explicit},
                                         {"implicit TLS", FtpServerMode::Implicit}}) {
            QTest::addRow("%s, download", name) << int(mode) << false;
            QTest::addRow("%s, upload", name) << int(mode) << true;
        }
    }

    void rateCap() {
        QFETCH(int, mode);
        QFETCH(bool, upload);
        constexpr qint64 Rate = 1000 * 1000;
        constexpr qint64 Size = 600 * 1000;
        constexpr double Expected = double(Size) / Rate;
        FtpServerFixture server;
        QVERIFY2(
            server.start(FtpServerMode(mode), FtpServerOptions{.throttleBytesPerSecond = Rate}),
            qPrintable(server.error()));
        const QByteArray data = randomBytes(Size);
        QTemporaryDir local;
        const QString source = (upload ? local.path() : server.root()) + QStringLiteral("/a.wav");
        const QString target = (upload ? server.root() : local.path()) + QStringLiteral("/a.wav");
        QVERIFY(writeBytes(source, data));
        const QStringList transfer =
            upload ? QStringList{QStringLiteral("a.wav"), QStringLiteral("-T"), source}
                   : QStringList{QStringLiteral("a.wav"), QStringLiteral("-o"), target};
        const CurlSeconds seconds = runCurl(curlArguments(server, FtpServerMode(mode), transfer));
        QVERIFY2(seconds.total >= 0.95 * Expected && seconds.total < 3 * Expected,
                 qPrintable(QStringLiteral("%1 bytes at %2 bytes/s took %3 s")
                                .arg(Size)
                                .arg(Rate)
                                .arg(seconds.total)));
        QCOMPARE(readBytes(target), data);
    }
};

QTEST_GUILESS_MAIN(SimulatedNetworkTest)
#include "test_simulated_network.moc"
