#pragma once
// The word processor's name in every text that names it, and the texts of its failures.

#include <QString>

namespace pv {

inline const QString WordProcessorName = QStringLiteral("LibreOffice Writer");
inline const QString WordProcessorPackage = QStringLiteral("libreoffice-writer");

// The word processor cannot be found; a WordProcessor `setting` that names nothing is named.
QString wordProcessorMissingText(const QString& setting);
// It was found but would not start.
QString wordProcessorStartFailedText(const QString& program, const QString& reason);

} // namespace pv
