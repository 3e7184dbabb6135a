// Any file where a job's header should be: read it, and a header written from what was read
// reads back the same values.

#include "core/jobs/header_file.h"
#include "core/settings/code_page.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pv;
    const QByteArray content = fuzz::bytes(data, size);
    splitCommaText(fromCodePage(content));

    const auto values = readHeaderValues(fuzz::inputFile(content, QStringLiteral("job.hdr")));
    if (!values)
        return 0;
    fuzz::require(values->size() == HeaderFieldCount, "a header without thirteen values");

    const QString written = fuzz::outputPath(QStringLiteral("written.hdr"));
    if (!writeHeaderFile(written, *values))
        return 0;
    const auto reread = readHeaderValues(written);
    fuzz::require(reread.has_value(), "a written header does not read back");
    for (int i = 0; i < HeaderFieldCount; ++i) {
        QString expected = (*values)[i];
        for (QChar& c : expected)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = u' ';
        fuzz::require((*reread)[i] == expected.trimmed(), "a written header reads back changed");
    }
    return 0;
}
