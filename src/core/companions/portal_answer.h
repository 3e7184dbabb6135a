#pragma once
// What the portal must send back before its answer may stand as settings.ini: a short INI
// text whose section Startup holds a numeric Success flag, and, when the flag is set, the
// FTP account. Anything else (an error page, binary noise, a truncated body) is refused, so
// the connect step never imports half an answer.

#include <QByteArray>
#include <QString>
#include <optional>

namespace pv {

inline constexpr qsizetype PortalAnswerLimit = 64 * 1024;

// Why the body cannot serve as settings.ini; nullopt when it can.
std::optional<QString> portalAnswerProblem(const QByteArray& body);

} // namespace pv
