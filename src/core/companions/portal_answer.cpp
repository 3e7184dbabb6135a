/*
 * Checks a portal reply in stages: the size limit, a non-blank body, text bytes only, every line
 * parsable as INI, then a Success value in Startup that parses as an integer, and when it is true,
 * username and password keys. The first failing check gives the message, and nullopt means the
 * body may be stored.
 */
#include "core/companions/portal_answer.h"

#include "core/settings/profile_value.h"

#include <QHash>
#include <QList>
#include <algorithm>

namespace pv {
namespace {

bool isTextByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes other than tab, CR and LF are refused; bytes of 0x80 and above pass, as the
    // cast makes them unsigned.
    return byte >= 0x20 || c == '\t' || c == '\r' || c == '\n';
}

using Section = QHash<QString, QString>; // lower-cased key -> value

// The keys of section Startup; nullopt when a line is neither blank, a comment, a section
// header nor a key=value pair.
std::optional<Section> startupSection(const QByteArray& body) {
    Section startup;
    bool inStartup = false;
    for (const QByteArray& rawLine : body.split('\n')) {
        const QString line = QString::fromLatin1(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return std::nullopt;
            // Compared after trimming inside the brackets and ignoring case, so "[ startup ]"
            // matches; any other section header turns collection off again.
            inStartup = line.mid(1, line.size() - 2)
                            .trimmed()
                            .compare(QLatin1String("Startup"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // -1 means no '=' and 0 an empty key; either refuses the whole body, even outside Startup.
        if (equals <= 0)
            return std::nullopt;
        const QString key = line.left(equals).trimmed().toLower();
        // Keys are lower-cased and the first occurrence wins, so a later "SUCCESS=" never
        // overrides "Success=".
        if (inStartup && !startup.contains(key))
            startup.insert(key, line.mid(equals + 1).trimmed());
    }
    return startup;
}

} // namespace

std::optional<QString> portalAnswerProblem(const QByteArray& body) {
    const QString notSettings = QStringLiteral("The portal's answer is not a settings file");
    if (body.size() > PortalAnswerLimit)
        return QStringLiteral("The portal's answer is larger than %1 KiB")
            .arg(PortalAnswerLimit / 1024);
    if (body.trimmed().isEmpty())
        return QStringLiteral("The portal sent an empty answer");
    if (!std::all_of(body.begin(), body.end(), isTextByte))
        return notSettings;
    const std::optional<Section> startup = startupSection(body);
    if (!startup)
        return notSettings;
    if (!startup->contains(QStringLiteral("success")) ||
        !parseProfileInt(startup->value(QStringLiteral("success"))))
        return QStringLiteral("The portal's answer has no Success value");
    const bool success = parseProfileBool(startup->value(QStringLiteral("success")), false);
    // Only the keys' presence is required; an empty username still passes.
    for (const char* required : {"username", "password"}) {
        if (success && !startup->contains(QLatin1String(required)))
            return QStringLiteral("The portal's answer lacks the FTP account");
    }
    return std::nullopt;
}

} // namespace pv
