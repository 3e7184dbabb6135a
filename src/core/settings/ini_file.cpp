/*
 * Reads and rewrites a private-profile INI file as a list of raw byte lines, so comments,
 * unrelated lines, the line ending and a leading UTF-8 BOM survive a write. Reads go through
 * findSection and findKey, which scan the lines on every call. Writes check every pair, reload the
 * file, apply setValue to each pair and save the whole list through savePrivateFile. After a
 * failed save the lines are reloaded, so the object matches the file again.
 */
#include "core/settings/ini_file.h"

#include "core/settings/private_files.h"
#include "core/settings/profile_value.h"

#include <QFile>

namespace pv {

namespace {

const QByteArray utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// A line is a section header when, once trimmed, it starts with "[" and contains a "]". Text after
// the "]" is ignored, so "[Startup] ; note" names Startup.
std::optional<QString> sectionName(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return QString::fromUtf8(trimmed.mid(1, close - 1)).trimmed();
}

// Splits at the first "=", so a value may hold more "=" signs: "a = b=c" gives key "a" and value
// "b=c". A line without "=", or with an empty key such as "=x", is not an entry.
std::optional<std::pair<QString, QString>> keyAndValue(const QByteArray& line) {
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    const QString key = QString::fromUtf8(line.left(equals)).trimmed();
    if (key.isEmpty())
        return std::nullopt;
    return std::pair{key, QString::fromUtf8(line.mid(equals + 1)).trimmed()};
}

// A NUL is refused along with CR and LF, since any of them inside a written line would change how
// the file reads back.
bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
           text.contains(QChar(0));
}

// Refuses what would not read back as written: a "]" would end the section name early, a "=" in a
// key would move the split, and a key starting with "[" would read as a section header.
bool isWritable(const QString& section, const QString& key, const QString& value) {
    return !section.trimmed().isEmpty() && !key.trimmed().isEmpty() && !hasLineBreak(section) &&
           !hasLineBreak(key) && !hasLineBreak(value) && !section.contains(QLatin1Char(']')) &&
           !key.contains(QLatin1Char('=')) && !key.trimmed().startsWith(QLatin1Char('['));
}

QByteArray keyLine(const QString& key, const QString& value) {
    return key.toUtf8() + '=' + value.toUtf8();
}

} // namespace

IniFile::IniFile(const QString& path) : m_path(path) {
    load();
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const std::optional<Range> range = findSection(section);
    if (!range)
        return std::nullopt;
    const std::optional<qsizetype> line = findKey(*range, key);
    if (!line)
        return std::nullopt;
    // findKey returns only lines that keyAndValue accepted, so the dereference holds.
    return keyAndValue(m_lines[*line])->second;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    return value(section, key).value_or(defaultValue);
}

QList<std::pair<QString, QString>> IniFile::entries(const QString& section) const {
    QList<std::pair<QString, QString>> found;
    const std::optional<Range> range = findSection(section);
    if (!range)
        return found;
    // Starts after the header line and skips blank lines and other non-entries. A repeated key
    // appears here every time, while value() gives only its first occurrence.
    for (qsizetype i = range->first + 1; i < range->end; ++i) {
        if (auto entry = keyAndValue(m_lines[i]))
            found.append(std::move(*entry));
    }
    return found;
}

int IniFile::readInt(const QString& section, const QString& key, int defaultValue) const {
    return parseProfileInt(readString(section, key)).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return parseProfileBool(readString(section, key), defaultValue);
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    return writeStrings(section, {{key, value}});
}

bool IniFile::writeInt(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, profileBool(value));
}

// All pairs are checked before anything changes, so one bad pair rejects the whole write.
bool IniFile::writeStrings(const QString& section,
                           const QList<std::pair<QString, QString>>& values) {
    for (const auto& [key, value] : values) {
        if (!isWritable(section, key, value))
            return false;
    }
    // An existing file that cannot be read must not be replaced by one holding only our keys.
    if (!load())
        return false;
    for (const auto& [key, value] : values)
        setValue(section, key, value);
    if (save())
        return true;
    // The edits that failed to save exist only in memory, so they are dropped by reloading. If
    // that reload fails too, the lines are left empty.
    load();
    return false;
}

// Resets to LF without a BOM first, so a missing file is later written in that form. Any CRLF in
// the file makes CRLF the ending. The final newline is dropped so it adds no empty last line, and
// each line loses a leftover "\r". Example: "a=1\r\nb=2\r\n" gives lines "a=1" and "b=2" with CRLF
// endings.
bool IniFile::load() {
    m_lines.clear();
    m_lineEnd = "\n";
    m_hasBom = false;
    QFile file(m_path);
    if (!file.exists())
        return true;
    // An existing file that cannot be opened or read fails, unlike a missing file, which loads as
    // empty.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    if (content.startsWith(utf8Bom)) {
        m_hasBom = true;
        content.remove(0, utf8Bom.size());
    }
    if (content.contains("\r\n"))
        m_lineEnd = "\r\n";
    if (content.endsWith('\n'))
        content.chop(1);
    if (content.isEmpty())
        return true;
    m_lines = content.split('\n');
    for (QByteArray& line : m_lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return true;
}

// Every line gets the one remembered ending, so a file that mixed LF and CRLF is written back with
// CRLF throughout.
bool IniFile::save() const {
    QByteArray content = m_hasBom ? utf8Bom : QByteArray();
    for (const QByteArray& line : m_lines)
        content += line + m_lineEnd;
    return savePrivateFile(m_path, content);
}

// Section names are trimmed on both sides, as the reader trims the names in the file.
std::optional<IniFile::Range> IniFile::findSection(const QString& section) const {
    const QString wanted = section.trimmed();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const std::optional<QString> name = sectionName(m_lines[i]);
        if (!name || name->compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        // The section runs up to the next header or the end of the file. Only the first section
        // with a matching name is found, so keys in a repeated section further down are never
        // seen.
        qsizetype end = i + 1;
        while (end < m_lines.size() && !sectionName(m_lines[end]))
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<qsizetype> IniFile::findKey(const Range& range, const QString& key) const {
    const QString wanted = key.trimmed();
    for (qsizetype i = range.first + 1; i < range.end; ++i) {
        const auto entry = keyAndValue(m_lines[i]);
        if (entry && entry->first.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    // The key is trimmed but the value is written as given. A missing section is appended at the
    // end of the file under its trimmed name.
    const QByteArray line = keyLine(key.trimmed(), value);
    const std::optional<Range> range = findSection(section);
    if (!range) {
        m_lines.append('[' + section.trimmed().toUtf8() + ']');
        m_lines.append(line);
        return;
    }
    if (const std::optional<qsizetype> existing = findKey(*range, key)) {
        m_lines[*existing] = line;
        return;
    }
    // A new key goes after the section's last non-blank line, before any blank separator.
    qsizetype insertAt = range->end;
    // Steps back over trailing blank lines but never onto the header. So a section ending with
    // "x=1" and then a blank line gets "y=2" between the two.
    while (insertAt > range->first + 1 && m_lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, line);
}

} // namespace pv
