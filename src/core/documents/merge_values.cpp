/*
 * Builds the name-to-value map for a merge from a header file. The names come from its first line
 * and the values from readHeaderValues, paired by position. Keys are case-folded when stored and
 * trimmed and case-folded when looked up. Every value has its control characters stripped before
 * it is stored.
 */
#include "core/documents/merge_values.h"

#include "core/jobs/header_file.h"

#include <QDir>
#include <QFile>

namespace pv {

namespace {

bool isDropped(char32_t c) {
    if (c == u'\t' || c == u'\n')
        return false;
    // Drops C0 and C1 controls, DEL, U+FFFE, U+FFFF and lone surrogates. A valid surrogate pair
    // never reaches here, because the caller copies it whole. For example, "A\x01B" becomes "AB".
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0xfffe || c == 0xffff ||
           (c >= 0xd800 && c <= 0xdfff);
}

// The names are plain ASCII; the values come from the project's header reader.
QStringList headerFieldNamesOf(const QString& headerPath) {
    QFile file(headerPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads the first line only. A file that cannot be opened gives no names, so nothing is
    // merged.
    return splitCommaText(QString::fromLatin1(file.readLine()).trimmed());
}

} // namespace

void MergeValues::set(const QString& name, const QString& value) {
    // The name is not trimmed here; readMergeValues trims it before calling. A repeated name keeps
    // the later value.
    m_values.insert(name.toCaseFolded(), withoutControlCharacters(value));
}

std::optional<QString> MergeValues::value(const QString& name) const {
    const auto found = m_values.constFind(name.trimmed().toCaseFolded());
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<MergeValues> readMergeValues(const QString& headerPath, QString* error) {
    const std::optional<QStringList> values = readHeaderValues(headerPath);
    if (!values) {
        if (error)
            *error = QStringLiteral("The header file \"%1\" is missing or is not a valid header "
                                    "(two lines: the field names, then their values).")
                         .arg(QDir::toNativeSeparators(headerPath));
        return std::nullopt;
    }
    const QStringList names = headerFieldNamesOf(headerPath);
    MergeValues merged;
    // Pairing stops at the shorter list, so three names with two values give two entries. Blank
    // names are skipped.
    for (qsizetype i = 0; i < names.size() && i < values->size(); ++i) {
        if (!names[i].trimmed().isEmpty())
            merged.set(names[i].trimmed(), values->at(i));
    }
    return merged;
}

QString withoutControlCharacters(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            result += c;
            result += text[++i];
            continue;
        }
        if (!isDropped(c.unicode()))
            result += c;
    }
    return result;
}

QStringList paragraphLines(const QString& text) {
    QString lines = text;
    // CRLF is turned into LF first, so that it makes one break and not two; a lone CR then ends a
    // line as well. For example, "a\r\nb\r" becomes "a\nb\n", then "a\nb", then ["a", "b"].
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    if (lines.endsWith(u'\n'))
        lines.chop(1);
    if (lines.isEmpty())
        return {};
    return withoutControlCharacters(lines).split(u'\n');
}

} // namespace pv
