#pragma once
// Asks for a pass phrase on the controlling terminal with echo turned off, so it never shows on
// the screen, in the shell's history or in the process list.

#include <QByteArray>
#include <QString>
#include <optional>

namespace pv {

// The line typed after the prompt, without its line end; nullopt when there is no terminal.
std::optional<QByteArray> askPassPhrase(const QString& prompt);

} // namespace pv
