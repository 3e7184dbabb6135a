#include "core/jobs/additional_extension_check.h"

#include "core/jobs/extension_rules.h"

#include <QCoreApplication>
#include <utility>

namespace pv {

namespace {

// Whether files ending in `extension` are a job's documents or headers by an entry of their own,
// not only as the start of a longer document extension (".do" of ".doc"), which no job's file
// carries.
bool isJobFileExtension(const QString& extension, const Settings& settings) {
    const QString name = u'x' + extension;
    if (isHeader(name))
        return true;
    if (!isDocument(name, settings))
        return false;
    const bool wholeListEntry = (settings.DocExts + u'.').contains(extension + u'.');
    return wholeListEntry || !inExtensionList(extension, settings.DocExts);
}

// The longest document or header extension that `additional` begins with, or empty.
QString claimedJobFileExtension(const QString& additional, const Settings& settings) {
    for (qsizetype length = additional.size(); length >= 2; --length) {
        const QString claimed = additional.left(length);
        if (isJobFileExtension(claimed, settings))
            return claimed;
    }
    return {};
}

} // namespace

std::optional<SettingsFormRefusal> additionalExtensionRefusal(const Settings& settings) {
    for (const auto& [extension, field] :
         {std::pair{settings.AddlExt1, "edtAddlExt1"}, {settings.AddlExt2, "edtAddlExt2"}}) {
        const QString claimed = claimedJobFileExtension(extension, settings);
        if (!claimed.isEmpty())
            return SettingsFormRefusal{
                QCoreApplication::translate(
                    "pv::AdditionalExtensionCheck",
                    "\"%1\" cannot be an additional sound file extension: a job's %2 files would "
                    "be taken for sound files and would no longer be uploaded with the job.")
                    .arg(extension, claimed),
                QLatin1String(field)};
    }
    return std::nullopt;
}

} // namespace pv
