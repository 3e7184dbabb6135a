#include "core/documents/word_processor_texts.h"

#include <QDir>

namespace pv {

QString wordProcessorMissingText() {
    return QStringLiteral("Unable to load %1.  Please make sure it is installed properly (Debian "
                          "package %2).")
        .arg(WordProcessorName, WordProcessorPackage);
}

QString wordProcessorStartFailedText(const QString& program, const QString& reason) {
    return QStringLiteral("Unable to start %1 (%2): %3")
        .arg(WordProcessorName, QDir::toNativeSeparators(program), reason);
}

} // namespace pv
