#include "core/settings/code_page.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace pv {

namespace {

constexpr const char* CodePageName = "windows-1252";

} // namespace

std::optional<QByteArray> toCodePage(const QString& text) {
    QStringEncoder encoder(CodePageName);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.isValid() || encoder.hasError())
        return std::nullopt;
    return bytes;
}

QString fromCodePage(const QByteArray& bytes) {
    // The code page's lower half is ASCII: text without other bytes (nearly every header) needs
    // no converter, whose opening costs more than the decoding.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(CodePageName);
    return decoder.decode(bytes);
}

bool fitsCodePage(const QString& text) {
    return toCodePage(text).has_value();
}

} // namespace pv
