// Any package where a .docx or .odt template should be: the merge refuses it or writes the
// document, and either way nothing is left under the document's name after a refusal, nor a
// scratch copy beside it.

#include "core/documents/document_merge.h"
#include "core/documents/merge_values.h"
#include "core/jobs/header_file.h"
#include "fuzz_input.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A job's header: the field names the shipped templates use, then their values.
const QString& headerPath() {
    static const QString path = [] {
        QStringList names{QStringLiteral("Account"), QStringLiteral("ReportType"),
                          QStringLiteral("MiscField2"), QStringLiteral("PatientName")};
        QStringList values;
        for (int field = 0; field < pv::HeaderFieldCount; ++field) {
            if (field >= names.size())
                names << QStringLiteral("Field%1").arg(field);
            values << QStringLiteral("value %1 & <b>").arg(field);
        }
        const auto line = [](const QStringList& items) {
            return u'"' + items.join(QStringLiteral("\",\"")) + QStringLiteral("\"\r\n");
        };
        const QByteArray text = (line(names) + line(values)).toLatin1();
        const QString file = pv::fuzz::inputFile(text, QStringLiteral("job.hdr"));
        // A header the merge refuses would make every input end before the template is read.
        pv::fuzz::require(pv::readMergeValues(file, nullptr).has_value(),
                          "the job's header is refused");
        return file;
    }();
    return path;
}

void merge(const QByteArray& package, const QString& suffix) {
    using namespace pv;
    const QString folder = QFileInfo(fuzz::outputPath(QStringLiteral("documents"))).filePath();
    QDir(folder).removeRecursively();
    fuzz::require(QDir().mkpath(folder), "cannot make the documents folder");
    const MergeRequest request{fuzz::inputFile(package, QStringLiteral("template.") + suffix),
                               headerPath(), folder + QStringLiteral("/U job.") + suffix,
                               QStringLiteral("first line\nsecond line")};
    const DocumentOutcome outcome =
        mergeNativeDocument(request, QDateTime::currentDateTimeUtc(), [](const QString&) {});
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    if (outcome.ok())
        fuzz::require(left == QStringList{QFileInfo(request.documentPath).fileName()},
                      "a merge that succeeded left other files or no document");
    else
        fuzz::require(left.isEmpty(), "a refused merge left a file behind");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray package = pv::fuzz::bytes(data, size);
    merge(package, QStringLiteral("docx"));
    merge(package, QStringLiteral("odt"));
    return 0;
}
