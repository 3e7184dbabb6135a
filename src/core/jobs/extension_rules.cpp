/*
 * Classifies file names by their lower-cased extension and maps voice files, documents and headers
 * between plain and encrypted ("twin") names. Lists are dotted extensions written one after
 * another and tested with inExtensionList. The local voice list comes from the settings; the
 * server list starts from the built-in voice extensions and adds the twins. A twin extension comes
 * from a fixed table for built-in voice formats, from additionalTwin for the two additional
 * extensions, and otherwise from a trailing "_"; plainExtension runs the same steps backwards.
 */
#include "core/jobs/extension_rules.h"

#include <array>
#include <utility>

namespace pv {

namespace {

const QString BuiltInVoiceExtensions =
    QStringLiteral(".wav.vox.dss.ds2.mp3.msv.dvf.m4a.mp4.mpg.wma");

using ExtensionPair = std::pair<const char*, const char*>;
// twinExtension and plainExtension both search this table first, so it wins over the additional
// extensions and the generic "_" rule.
const std::array<ExtensionPair, 11> VoiceTwins{{
    {".wav", ".wa_"},
    {".vox", ".vo_"},
    {".dss", ".ds_"},
    {".ds2", ".ds2_"},
    {".mp3", ".mp_"},
    {".msv", ".ms_"},
    {".dvf", ".dv_"},
    {".m4a", ".m4a_"},
    {".mp4", ".mp4_"},
    {".mpg", ".mpg_"},
    {".wma", ".wma_"},
}};

// An additional extension's twin has its last character replaced by "_" (.aif -> .ai_).
QString additionalTwin(const QString& extension) {
    if (extension.isEmpty())
        return {};
    return extension.chopped(1) + u'_';
}

QString replaceExtension(const QString& fileName, const QString& extension) {
    // With no dot, the extension is appended to the whole name.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return (dot < 0 ? fileName : fileName.left(dot)) + extension;
}

} // namespace

QString fileExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // The dot is included: "Note.WAV" gives ".wav" and "a.tar.gz" gives ".gz".
    return dot < 0 ? QString() : fileName.mid(dot).toLower();
}

bool inExtensionList(const QString& extension, const QString& list) {
    return !extension.isEmpty() && list.contains(extension);
}

QString builtInVoiceExtensions() {
    return BuiltInVoiceExtensions;
}

QString localVoiceExtensions(const Settings& settings) {
    return settings.VoiceExts + settings.AddlExt1 + settings.AddlExt2;
}

bool isVoiceFile(const QString& fileName, const Settings& settings) {
    return inExtensionList(fileExtension(fileName), localVoiceExtensions(settings));
}

QString serverVoiceExtensions(const Settings& settings) {
    // The settings' extensions are appended as stored, then the eleven table twins, then the twins
    // of both additional extensions.
    QString list = BuiltInVoiceExtensions + settings.AddlExt1 + settings.AddlExt2;
    for (const auto& [plain, twin] : VoiceTwins)
        list += QLatin1String(twin);
    return list + additionalTwin(settings.AddlExt1.toLower()) +
           additionalTwin(settings.AddlExt2.toLower());
}

bool isServerVoiceFile(const QString& fileName, const Settings& settings) {
    return inExtensionList(fileExtension(fileName), serverVoiceExtensions(settings));
}

bool isDocument(const QString& fileName, const Settings& settings) {
    const QString extension = fileExtension(fileName);
    // The documents this program writes from its own templates, whatever the list says.
    const bool ownFormat = extension == u".odt" || extension == u".odt_";
    return ownFormat || inExtensionList(extension, settings.DocExts);
}

bool isHeader(const QString& fileName) {
    const QString extension = fileExtension(fileName);
    return extension == QLatin1String(".hdr") || extension == QLatin1String(".hdr_");
}

QString twinExtension(const QString& plainExtension, const Settings& settings) {
    const QString plain = plainExtension.toLower();
    for (const auto& [known, twin] : VoiceTwins)
        if (plain == QLatin1String(known))
            return QLatin1String(twin);
    // An empty additional extension is skipped so that it cannot match an empty extension.
    for (const QString& additional : {settings.AddlExt1.toLower(), settings.AddlExt2.toLower()})
        if (!additional.isEmpty() && plain == additional)
            return additionalTwin(additional);
    // Anything else gets "_" appended: ".doc" gives ".doc_" and ".hdr" gives ".hdr_".
    return plain + u'_';
}

QString plainExtension(const QString& twinExtension, const Settings& settings) {
    const QString twin = twinExtension.toLower();
    for (const auto& [plain, known] : VoiceTwins)
        if (twin == QLatin1String(known))
            return QLatin1String(plain);
    for (const QString& additional : {settings.AddlExt1.toLower(), settings.AddlExt2.toLower()})
        if (!additional.isEmpty() && twin == additionalTwin(additional))
            return additional;
    return twin.endsWith(u'_') ? twin.chopped(1) : twin;
}

QString twinFileName(const QString& fileName, const Settings& settings) {
    const QString extension = fileExtension(fileName);
    const QString twin = twinExtension(extension, settings);
    // When the twin is just the plain extension plus "_", the "_" goes onto the whole name, which
    // keeps the extension's case: "A.DOC" gives "A.DOC_", while "A.WAV" gives "A.wa_" through the
    // table.
    if (extension.isEmpty() || twin == extension + u'_')
        return fileName + u'_';
    return replaceExtension(fileName, twin);
}

QString plainFileName(const QString& fileName, const Settings& settings) {
    if (!fileName.endsWith(u'_'))
        return fileName;
    const QString extension = fileExtension(fileName);
    const QString plain = plainExtension(extension, settings);
    // Likewise, a twin that is the plain extension plus "_" only loses its last character:
    // "a.hdr_" gives "a.hdr", while "a.ds_" gives "a.dss" through the table.
    if (extension.isEmpty() || plain + u'_' == extension)
        return fileName.chopped(1);
    return replaceExtension(fileName, plain);
}

int sizeRateKbPerMinute(const QString& extension, const Settings& settings) {
    const QString e = extension.toLower();
    if (e == u".wav" || e == u".wa_")
        return settings.WavSize;
    if (e == u".dss" || e == u".ds_" || e == u".ds2" || e == u".ds2_")
        return settings.DssSize;
    if (e == u".mp3" || e == u".mp_")
        return settings.Mp3Size;
    // Every extension not named above, unknown ones included, uses the VoxSize rate.
    return settings.VoxSize;
}

double dictationMinutes(qint64 bytes, int kbPerMinute) {
    if (kbPerMinute <= 0)
        return 0.0;
    // A kilobyte here is 1024 bytes: at 960 KB per minute, 1,966,080 bytes give 2.0 minutes.
    return double(bytes) / (double(kbPerMinute) * 1024.0);
}

} // namespace pv
