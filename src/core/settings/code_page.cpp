#include "core/settings/code_page.h"

#include <QStringDecoder>
#include <QStringEncoder>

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
    QStringDecoder decoder(CodePageName);
    return decoder.decode(bytes);
}

bool fitsCodePage(const QString& text) {
    return toCodePage(text).has_value();
}

} // namespace pv
