// Statistics benchmark: pages, lines, paragraphs, words, characters and creation dates of many
// merged reports (one to four pages each) read in one LibreOffice start, against the way to
// the page count alone without it: a `soffice --headless --convert-to pdf` and a `pdfinfo` per
// document (on a seeded profile of its own, so the peer pays no first-start work). The two
// alternate; prints minimums, medians and the ratio (budget: <= 0.3x the peer).

#include "../support/alternating_timing.h"
#include "core/documents/document_merge.h"
#include "core/documents/office_runner.h"
#include "core/documents/statistics_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

using namespace pv;

namespace {

// Five is already the least `bench::alternate` runs each side, so a smaller value here would
// change nothing.
constexpr int Rounds = 5;
// `report` judges by the medians: ours passes when ours.median <= 0.3 * peer.median, e.g. 1.2 s
// against a peer median of 4 s passes.
constexpr double Budget = 0.3;

// The paragraph count cycles through four lengths: document 0 has 10 lines, 1 has 35, 2 has 60, 3
// has 85, then 4 has 10 again. This gives reports of different page counts.
QString dictation(int document) {
    QStringList lines;
    for (int line = 0; line < 10 + (document % 4) * 25; ++line)
        lines.append(
            QStringLiteral(
                "Paragraph %1 of the report: the patient was seen and examined, vital signs "
                "were stable and the plan was discussed with the family in detail.")
                .arg(line));
    return lines.join(u'\n');
}

// All documents share one header file, and each one is merged from the shipped template with its
// own dictation. The output path is appended before merging so that `documents.last()` names it.
// On the first failure this returns false, and `documents` keeps the paths appended so far.
bool makeDocuments(const QString& folder, int count, QStringList& documents) {
    const QString header = folder + QStringLiteral("/job.hdr");
    QFile file(header);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write("\"Account\",\"ReportType\",\"PatientFirstName\",\"PatientLastName\","
                   "\"MedRecNo\",\"PatientNo\","
                   "\"DictatingPhysician\",\"AttendingPhysician\",\"VisitDate\",\"ReportDate\","
                   "\"MiscField1\","
                   "\"MiscField2\",\"TransInitials\"\r\n\"Northside Clinic\",\"Discharge "
                   "Summary\",\"Ivo\","
                   "\"Brandt\",\"MR1\",\"PN1\",\"Dr. Elin "
                   "Farrow\",\"\",\"01/02/2024\",\"01/03/2024\",\"\",\"\","
                   "\"DK\"\r\n") < 0)
        return false;
    // Closing flushes the header to disk before the merge reads it.
    file.close();
    for (int document = 0; document < count; ++document) {
        documents.append(QStringLiteral("%1/U report %2.docx").arg(folder).arg(document));
        const MergeRequest request{QStringLiteral(SHIPPED_TEMPLATES "/Discharge Summary.docx"),
                                   header, documents.last(), dictation(document)};
        if (!mergeNativeDocument(request, QDateTime::currentDateTimeUtc(), {}).ok())
            return false;
    }
    return true;
}

// Only checks that pdfinfo exits 0 within a minute and prints a "Pages:" line; the count itself is
// not parsed.
bool pdfinfoPages(const QString& pdf) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
    return pdfinfo.waitForFinished(60000) && pdfinfo.exitCode() == 0 &&
           pdfinfo.readAllStandardOutput().contains("Pages:");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // A non-numeric argument gives `toInt` 0, and so zero documents; without an argument 50 are
    // made.
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
    const QByteArray what = QStringLiteral("statistics of %1 documents").arg(count).toUtf8();
    // A missing pdfinfo prints the skip line and exits 0, so a runner of all the benchmarks does
    // not count it as a failure.
    if (bench::peerMissing(what.constData(), "pdfinfo", "poppler-utils"))
        return 0;
    QTemporaryDir work;
    // This folder is not made here; the shared preparation empties it and recreates it before
    // every run.
    const QString pdfs = work.filePath(QStringLiteral("pdf"));
    QStringList documents;
    if (!makeDocuments(work.path(), count, documents)) {
        std::fprintf(stderr, "cannot write the documents\n");
        return 1;
    }
    OfficeRunner runner([] { return QString(); }, work.filePath(QStringLiteral("office")));
    // An untimed start that fails early, before any round, when LibreOffice cannot run at all.
    if (!runner.run({QStringLiteral("--version")}, {}, {}).outcome.ok()) {
        std::fprintf(stderr, "LibreOffice does not run (Debian package libreoffice-writer)\n");
        return 1;
    }

    bench::Timings ours;
    bench::Timings peer;
    int pages = 0;
    // The one preparation runs before each side's run, so every peer conversion writes into an
    // empty folder.
    const bool measured = bench::alternate(
        Rounds, [&] { return QDir(pdfs).removeRecursively() && QDir().mkpath(pdfs); },
        [&] {
            const StatisticsRun run =
                readDocumentStatistics(runner, documents, StatisticsDepth::Layout, {}, {});
            if (!run.error.isEmpty())
                std::fprintf(stderr, "%s\n", qPrintable(run.error));
            // Reset on each run, so the reported count comes from the last run of ours and is not
            // summed over rounds.
            pages = 0;
            for (const DocumentStatistics& statistics : run.documents) {
                // A document without pages, lines or words fails the whole measurement, even when
                // the rest succeeded.
                if (!statistics.pages || !statistics.lines || !statistics.words)
                    return false;
                pages += *statistics.pages;
            }
            return run.error.isEmpty();
        },
        [&] {
            // The peer starts one conversion per document, in sequence, and checks each result
            // with pdfinfo.
            for (int document = 0; document < count; ++document) {
                const OfficeRunResult run =
                    runner.run({QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                QStringLiteral("--outdir"), pdfs, documents[document]},
                               {}, {});
                // The conversion keeps the document's stem: "U report 3.docx" is expected as
                // "pdf/U report 3.pdf".
                const QString pdf = QStringLiteral("%1/U report %2.pdf").arg(pdfs).arg(document);
                if (!run.outcome.ok() || !pdfinfoPages(pdf))
                    return false;
            }
            return true;
        },
        ours, peer);
    // `alternate` has already named the side that failed.
    if (!measured)
        return 1;
    bench::report(
        qPrintable(QStringLiteral("statistics of %1 documents (%2 pages)").arg(count).arg(pages)),
        ours, peer, "soffice + pdfinfo", Budget);
    return 0;
}
