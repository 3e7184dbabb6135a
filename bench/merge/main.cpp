// Merge benchmark: the shipped "Discharge Summary.docx" merged natively with each of many jobs'
// headers (header read, template copied, every field filled, the document checked and renamed
// into place), against one LibreOffice start converting as many copies of the template to
// .docx (`soffice --headless --convert-to docx`, on a seeded profile of its own, so the peer
// pays no first-start work). The two alternate; prints minimums, medians and the ratio
// (budget: <= 0.5x the peer).

#include "../support/alternating_timing.h"
#include "core/documents/document_merge.h"
#include "core/documents/office_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <utility>

using namespace pv;

namespace {

constexpr int Rounds = 5;
// Our merges must take at most half the peer's conversion time.
constexpr double Budget = 0.5;
const QString Template = QStringLiteral(SHIPPED_TEMPLATES "/Discharge Summary.docx");

// Each job's header is a CRLF-terminated CSV: a line of 13 column names, then 13 quoted values. %1
// becomes the job number, so job 3 gets Patient3, Family3 and MR3.
bool writeHeaders(const QString& folder, int jobs) {
    for (int job = 0; job < jobs; ++job) {
        QFile header(QStringLiteral("%1/job%2.hdr").arg(folder).arg(job));
        const QByteArray values =
            QStringLiteral(
                "\"Northside Clinic\",\"Discharge Summary\",\"Patient%1\",\"Family%1\",\"MR%1\","
                "\"PN%1\",\"Dr. Elin Farrow\",\"Dr. Tomas Quill\",\"01/02/2024\",\"01/03/2024\","
                "\"\",\"\",\"DK\"\r\n")
                .arg(job)
                .toLatin1();
        if (!header.open(QIODevice::WriteOnly) ||
            header.write(
                "\"Account\",\"ReportType\",\"PatientFirstName\",\"PatientLastName\",\"MedRecNo\","
                "\"PatientNo\",\"DictatingPhysician\",\"AttendingPhysician\",\"VisitDate\","
                "\"ReportDate\",\"MiscField1\",\"MiscField2\",\"TransInitials\"\r\n" +
                values) < 0)
            return false;
    }
    return true;
}

bool emptyFolder(const QString& folder) {
    // removeRecursively also succeeds when the folder is already gone, so the first round's setup
    // works before any output folder exists.
    return QDir(folder).removeRecursively() && QDir().mkpath(folder);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Points the standard paths at test locations so the run leaves the user's own ones alone.
    QStandardPaths::setTestModeEnabled(true);
    const int jobs = argc > 1 ? QByteArray(argv[1]).toInt() : 100;
    QTemporaryDir work;
    const QString headers = work.filePath(QStringLiteral("headers"));
    const QString documents = work.filePath(QStringLiteral("Documents"));
    const QString copies = work.filePath(QStringLiteral("copies"));
    const QString converted = work.filePath(QStringLiteral("converted"));
    // Headers and copies are written before any timing, so neither side pays for preparing them.
    if (!QDir().mkpath(headers) || !writeHeaders(headers, jobs) || !QDir().mkpath(copies)) {
        std::fprintf(stderr, "cannot prepare the jobs\n");
        return 1;
    }
    QStringList sources;
    for (int job = 0; job < jobs; ++job) {
        sources.append(QStringLiteral("%1/job%2.docx").arg(copies).arg(job));
        if (!QFile::copy(Template, sources.last())) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(Template));
            return 1;
        }
    }
    // The runner gets a profile folder of its own under the work folder.
    OfficeRunner runner([] { return QString(); }, work.filePath(QStringLiteral("office")));
    // Sets up the peer's profile outside the timing.
    if (!runner.run({QStringLiteral("--version")}, {}, {}).outcome.ok()) {
        std::fprintf(stderr, "LibreOffice does not run (Debian package libreoffice-writer)\n");
        return 1;
    }

    bench::Timings ours;
    bench::Timings peer;
    // Both output folders are emptied before each pair of runs, so every run writes and counts
    // fresh files.
    const bool measured = bench::alternate(
        Rounds, [&] { return emptyFolder(documents) && emptyFolder(converted); },
        [&] {
            for (int job = 0; job < jobs; ++job) {
                const MergeRequest request{
                    Template,
                    QStringLiteral("%1/job%2.hdr").arg(headers).arg(job),
                    QStringLiteral("%1/U job %2.docx").arg(documents).arg(job),
                    {}};
                // Each merge writes "U job N.docx" into Documents. The first failure ends the
                // round as failed.
                if (!mergeNativeDocument(request, QDateTime::currentDateTimeUtc(), {}).ok())
                    return false;
            }
            return true;
        },
        [&] {
            // The office's output folder growing is its progress.
            OfficeProcessOptions options;
            qsizetype written = 0;
            // Reports progress only when the converted folder holds more files than at the last
            // call. For example, with written 3 and now 5, exchange returns 3, so 3 < 5 is true
            // and written becomes 5.
            options.progressed = [&] {
                const qsizetype now = QDir(converted).entryList(QDir::Files).size();
                return std::exchange(written, now) < now;
            };
            const OfficeRunResult run =
                runner.run(QStringList{QStringLiteral("--convert-to"), QStringLiteral("docx"),
                                       QStringLiteral("--outdir"), converted} +
                               sources,
                           options, {});
            if (!run.outcome.ok())
                std::fprintf(stderr, "%s\n", qPrintable(run.outcome.error));
            // The peer succeeds only with one converted file per source copy.
            return run.outcome.ok() && QDir(converted).entryList(QDir::Files).size() == jobs;
        },
        ours, peer);
    if (!measured)
        return 1;
    bench::report(qPrintable(QStringLiteral("merge of the shipped template for %1 jobs").arg(jobs)),
                  ours, peer, "soffice --convert-to", Budget);
    return 0;
}
