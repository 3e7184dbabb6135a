/*
 * Builds the user-facing failure messages that name the word processor and its Debian package.
 */
#include "core/documents/word_processor_texts.h"

#include "core/ui/program_lookup.h"

#include <QDir>

namespace pv {

QString wordProcessorMissingText(const QString& setting) {
    // A setting that is blank after trimming counts as none and gets the install advice below.
    // Otherwise the message also carries settingProgramNotFoundText's text for it and says to
    // correct or clear it.
    if (const QString given = setting.trimmed(); !given.isEmpty())
        return QStringLiteral("Unable to load %1.  %2  Please correct the setting, or clear it to "
                              "use the installed %1 (Debian package %3).")
            .arg(WordProcessorName,
                 settingProgramNotFoundText(QStringLiteral("word processor"), given),
                 WordProcessorPackage);
    return QStringLiteral("Unable to load %1.  Please make sure it is installed properly (Debian "
                          "package %2).")
        .arg(WordProcessorName, WordProcessorPackage);
}

QString wordProcessorStartFailedText(const QString& program, const QString& reason) {
    return QStringLiteral("Unable to start %1 (%2): %3")
        .arg(WordProcessorName, QDir::toNativeSeparators(program), reason);
}

} // namespace pv
