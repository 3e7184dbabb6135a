// Arbitrary names through the job-name routines, as listings and folders deliver them. The
// input is two names, a line break between them.

#include "core/jobs/extension_rules.h"
#include "core/jobs/job_name.h"
#include "core/jobs/job_row_texts.h"
#include "core/jobs/local_paths.h"
#include "fuzz_input.h"

#include <QDateTime>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pv;
    const QString input = QString::fromUtf8(fuzz::bytes(data, size));
    const qsizetype newline = input.indexOf(u'\n');
    const QString a = newline < 0 ? input : input.left(newline);
    const QString b = newline < 0 ? QString() : input.mid(newline + 1);
    const Settings settings;
    const QStringList permissionList{
        QStringLiteral("00042Jane Doe                 01020001000000Y"), b};

    for (const QString& host : {QString(), QStringLiteral("ftp.tundrafox.example")}) {
        fuzz::require(SameJob(a, a, host), "a name is not the same job as itself");
        SameJob(a, b, host);
        JobFilePattern(a, host);
    }
    isJobShaped(a);
    StatusText(a.left(2));
    StatusImage(a.left(2));
    LookupUserName(mid(a, 12, 5), permissionList);
    UserNames names(permissionList);
    jobRowTexts(a, QStringLiteral("Type1"), names, 12, 0.5, QDateTime::currentDateTime());
    fileExtension(a);
    isVoiceFile(a, settings);
    isServerVoiceFile(a, settings);
    isDocument(a, settings);
    plainFileName(twinFileName(a, settings), settings);

    // A job's header and document names come from its voice file's name: a plain name must
    // give plain names, or a server name could reach outside the data folder.
    const QString header = DerivedHeaderName(a, QStringLiteral("00042"), QStringLiteral("_2"));
    const QString document =
        DerivedDocumentName(a, QStringLiteral("00042"), true, QString(), QStringLiteral(".docx"));
    if (isPlainFileName(a)) {
        fuzz::require(isPlainFileName(header), "a plain voice name gave a bad header name");
        fuzz::require(isPlainFileName(document), "a plain voice name gave a bad document name");
    }
    return 0;
}
