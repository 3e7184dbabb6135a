#pragma once
// The service's 8-bit text: its tools read and write headers and pass phrases in the Windows
// code page 1252, so the client turns text into those bytes and back the same way.

#include <QByteArray>
#include <QString>
#include <optional>

namespace pv {

// The text's code-page bytes; nullopt when it holds a character the code page has not.
std::optional<QByteArray> toCodePage(const QString& text);

QString fromCodePage(const QByteArray& bytes);

// Whether every character of the text has a code-page byte (for checks where text is typed).
bool fitsCodePage(const QString& text);

} // namespace pv
