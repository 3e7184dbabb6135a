// Listing benchmark: a folder of many job files on a local test server, listed into the server
// list through the FTP facade and the listing handlers (log on, list, log off), against curl
// logging on and listing the same folder on the same server, the two alternated, on loopback
// and at a simulated 25 ms round trip (budget: <= 1.0x curl).

#include "../support/alternating_timing.h"
#include "../support/peer_timing.h"
#include "../support/round_trip.h"
#include "core/ftp/ftp_facade.h"
#include "core/jobs/remote_listing.h"
#include "core/settings/settings.h"
#include "core/ui/job_columns.h"
#include "support/ftp_server_fixture.h"
#include "support/scripted_ui.h"

#include <QCoreApplication>
#include <QDir>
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

constexpr int Runs = 5;
constexpr double Budget = 1.0;
const QString Folder = QStringLiteral("type3");

// Job files with varied dictators and locations, one header for every fourth job.
bool makeFolder(const QString& root, int entries) {
    const QDir folder(root + u'/' + Folder);
    if (!QDir().mkpath(folder.path()))
        return false;
    for (int i = 0; i < entries; ++i) {
        const QString number = QString::number(i).rightJustified(8, u'0');
        const QString dictator = QStringLiteral("100%1").arg(i % 50, 2, 10, QLatin1Char('0'));
        const QString job = number + u'_' + dictator + QStringLiteral("0045107");
        const QString name = i % 5 == 4 ? QStringLiteral("_ ") + job + QStringLiteral(" hdr.hdr")
                                        : QStringLiteral("N~") + job + QStringLiteral(".wav");
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(i % 4096, 'x')) < 0)
            return false;
    }
    return true;
}

// Logs on, lists the folder into the server list and logs off, as a connect would.
struct Client {
    test::ScriptedUi ui;
    Settings settings;
    QStringList permissions;
    JobList serverList{serverColumnCaptions()};
    ServerAttachmentList attachments;
    QStringList templates;
    RemoteListing listing{settings, permissions, {serverList, attachments, templates}, ui, {}};
    FtpFacade facade{settings, ui, serverList, handlers()};

    Client(const FtpServerFixture& server, bool winInet) {
        server.applyTo(settings);
        settings.WinInet = winInet;
        for (int i = 0; i < 50; ++i)
            permissions << QStringLiteral("100%1Dictator %1").arg(i, 2, 10, QLatin1Char('0'));
        listing.countListedEntry = [this] {
            facade.countListedEntry();
            return facade.listedEntryCount();
        };
    }

    FtpFacadeHandlers handlers() {
        FtpFacadeHandlers h;
        h.connectJobFolders = [this] { return facade.FtpListFolder(Folder); };
        h.dirList = [this](const QString& folder, const FtpListEntry& entry) {
            return listing.ipsFTPS1DirList(folder, entry);
        };
        h.fileFound = [this](const QString& folder, const FtpFileEntry& entry) {
            return listing.WinInetFileFound(folder, entry);
        };
        h.listingEnded = [this](const QString& folder) { return listing.listingEnded(folder); };
        return h;
    }

    bool run() { return facade.FtpLogon() && facade.FtpLogoff(); }
};

// Logging off empties the server list, so rows are counted as they arrive.
struct RowCounter : JobListObserver {
    int rows = 0;
    void jobListReset() override {}
    void jobRowsInserted(int first, int last) override { rows += last - first + 1; }
    void jobRowsRemoved(int, int) override {}
    void jobRowChanged(int) override {}
    void jobSelectionChanged() override {}
    void jobHeaderChanged() override {}
};

// curl's listing, one line per entry.
bool runCurl(const FtpServerFixture& server, const QString& output) {
    return pv::bench::runCurl(
        {QStringLiteral("-sS"), QStringLiteral("-u"),
         FtpServerFixture::User + u':' + FtpServerFixture::Password,
         QStringLiteral("ftp://127.0.0.1:%1/%2/").arg(server.port()).arg(Folder),
         QStringLiteral("-o"), output});
}

qsizetype linesIn(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : -1;
}

// Both engines against curl on one server with the given round trip.
bool benchRoundTrip(int roundTripMs, int entries, const QString& curlOutput) {
    FtpServerFixture server;
    if (!server.start(FtpServerMode::Plain, {.roundTripMs = roundTripMs})) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return false;
    }
    if (!makeFolder(server.root(), entries)) {
        std::fprintf(stderr, "cannot write the test folder\n");
        return false;
    }
    for (const bool winInet : {false, true}) {
        Client client(server, winInet);
        RowCounter counter;
        client.serverList.addObserver(&counter);
        pv::bench::Timings ours;
        pv::bench::Timings curl;
        // Both sides must have seen every entry: the rows and headers here, the lines there.
        const bool measured = pv::bench::alternate(
            Runs, [&] { return QFile::remove(curlOutput) || !QFile::exists(curlOutput); },
            [&] {
                counter.rows = 0;
                client.attachments.clear();
                return client.run() && counter.rows == entries - entries / 5 &&
                       int(client.attachments.records().size()) == entries / 5;
            },
            [&] { return runCurl(server, curlOutput) && linesIn(curlOutput) == entries; }, ours,
            curl);
        client.serverList.removeObserver(&counter);
        if (!measured)
            return false;
        pv::bench::report(qPrintable(pv::bench::atRoundTrip(
                              QStringLiteral("list %1 entries, %2")
                                  .arg(entries)
                                  .arg(winInet ? "plain-FTP client" : "FTPS engine"),
                              roundTripMs)),
                          ours, curl, "curl", Budget);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    if (pv::bench::peerMissing("listing", "curl", "curl"))
        return 0;
    QTemporaryDir work;
    const QString curlOutput = work.filePath(QStringLiteral("curl-listing.txt"));
    for (const int roundTripMs : {pv::bench::Loopback, pv::bench::RealisticRoundTripMs})
        if (!benchRoundTrip(roundTripMs, entries, curlOutput))
            return 1;
    return 0;
}
