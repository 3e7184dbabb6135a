// Times the attachments window's list of one job while Documents holds many other jobs'
// documents, against find listing the same two folders with the same name pattern, alternated;
// prints the minimum and median of both and their ratio (budget: at most 1x).

#include "core/documents/attachment_list.h"
#include "core/jobs/job_name.h"
#include "core/settings/data_folder.h"
#include "support/alternating_timing.h"
#include "support/peer_timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Budget for the ratio of our time to find's; 1.0 means the attachment list may take at most as
// long as find.
constexpr double Budget = 1.0;
constexpr int Rounds = 9;
constexpr int OwnDocuments = 4;
const QString Job = QStringLiteral("D~07240015_100210045107.wav");

// Gives every file the same eight bytes. It fails if the file cannot be opened or the write is
// short.
bool touch(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("document") == 8;
}

// Stops at the first folder or file it cannot create, so a false return means the tree is
// incomplete.
bool generate(const QString& dataFolder, int others) {
    if (!pv::createLocalFolders(dataFolder) ||
        !QDir(dataFolder).mkpath(QStringLiteral("Documents/Done")))
        return false;
    const QDir documents(QDir(dataFolder).filePath(QStringLiteral("Documents")));
    for (int i = 0; i < others; ++i) {
        const QString name = QStringLiteral("U %1_1%2004510%3 Report.docx")
                                 .arg(i, 8, 10, QChar(u'0'))
                                 .arg(i % 10000, 4, 10, QChar(u'0'))
                                 .arg(i % 20, 2, 10, QChar(u'0'));
        if (!touch(documents.filePath(name)))
            return false;
    }
    for (int i = 0; i < OwnDocuments; ++i)
        if (!touch(
                documents.filePath(QStringLiteral("U 07240015_100210045107 Part %1.docx").arg(i))))
            return false;
    return touch(documents.filePath(QStringLiteral("Done/U 07240015_100210045107 Old.docx")));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A non-numeric first argument gives toInt() 0, which is raised to 1. With no argument the
    // default is 20000.
    const int others = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20000;
    QTemporaryDir dir;
    if (!dir.isValid() || !generate(dir.path(), others)) {
        std::fprintf(stderr, "cannot generate the documents in %s\n", qPrintable(dir.path()));
        return 1;
    }
    const pv::Settings settings;
    const QString pattern = QStringLiteral("??") + pv::JobFilePattern(Job, settings.Host) + u'*';
    const QString documents = dir.filePath(QStringLiteral("Documents"));
    const int expected = OwnDocuments + 1;

    pv::bench::Timings ours;
    pv::bench::Timings peer;
    // There is nothing to prepare between runs. Our run counts as failed unless the list has
    // exactly `expected` entries.
    const bool ran = pv::bench::alternate(
        Rounds, [] { return true; },
        [&] {
            return int(pv::RefreshAttachmentList(dir.path(), settings, Job).size()) == expected;
        },
        [&] {
            // The -maxdepth 1 limit keeps find from entering Done while it walks Documents; Done
            // is listed as a second starting folder instead.
            return pv::bench::runPeer(QStringLiteral("find"),
                                      {documents, documents + QStringLiteral("/Done"),
                                       QStringLiteral("-maxdepth"), QStringLiteral("1"),
                                       QStringLiteral("-type"), QStringLiteral("f"),
                                       QStringLiteral("-name"), pattern});
        },
        ours, peer);
    if (!ran)
        return 1;
    std::printf("documents of other jobs: %d\n", others);
    pv::bench::report("one job's attachment list", ours, peer, "find", Budget);
    return 0;
}
