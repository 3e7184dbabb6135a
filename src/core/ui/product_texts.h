#pragma once
// The program's own texts that several windows and routines share.

#include <QString>

namespace pv {

inline const QString ShortProductName = QStringLiteral("Parlevox");
inline const QString MainWindowCaption = QStringLiteral("Parlevox Transcriptionist Plugin");
// Name of the single-instance guard.
inline const QString InstanceGuardName = QStringLiteral("Quokka");

} // namespace pv
