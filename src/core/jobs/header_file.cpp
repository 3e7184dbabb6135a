#include "core/jobs/header_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>

namespace pv {

namespace {

constexpr QChar Quote = u'"';
constexpr QChar Comma = u',';
const QByteArray LineEnd = QByteArrayLiteral("\r\n");
// Large enough for any real header; a bigger file is not a header.
constexpr qint64 MaxHeaderBytes = 1 << 20;

bool isBlank(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 0x20;
}

QString quoted(const QString& value) {
    QString text = value;
    text.replace(Quote, QStringLiteral("\"\""));
    return Quote + text + Quote;
}

QString joinQuoted(const QStringList& values) {
    QStringList parts;
    for (const QString& value : values)
        parts.append(quoted(value));
    return parts.join(Comma);
}

// Headers come from other clients through the server in the 8-bit code page or in UTF-8.
QString decodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QByteArray encodeText(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xff)
            return text.toUtf8();
    return text.toLatin1();
}

QStringList splitLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QStringList headerFieldNames() {
    return {"Account",      "ReportType", "PatientFirstName",   "PatientLastName",
            "MedRecNo",     "PatientNo",  "DictatingPhysician", "AttendingPhysician",
            "VisitDate",    "ReportDate", "MiscField1",         "MiscField2",
            "TransInitials"};
}

QStringList splitCommaText(const QString& line) {
    QStringList values;
    const qsizetype end = line.indexOf(QChar(u'\0')) < 0 ? line.size() : line.indexOf(QChar(u'\0'));
    qsizetype p = 0;
    auto skipBlanks = [&] {
        while (p < end && isBlank(line[p]))
            ++p;
    };
    skipBlanks();
    while (p < end) {
        QString value;
        if (line[p] == Quote) {
            for (++p; p < end; ++p) {
                if (line[p] == Quote) {
                    if (p + 1 < end && line[p + 1] == Quote) {
                        value += Quote;
                        ++p;
                        continue;
                    }
                    ++p;
                    break;
                }
                value += line[p];
            }
        } else {
            const qsizetype start = p;
            while (p < end && !isBlank(line[p]) && line[p] != Comma)
                ++p;
            value = line.mid(start, p - start);
        }
        values.append(value);
        skipBlanks();
        if (p < end && line[p] == Comma) {
            if (p + 1 == end)
                values.append(QString());
            ++p;
            skipBlanks();
        }
    }
    return values;
}

std::optional<QStringList> readHeaderValues(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > MaxHeaderBytes ||
        !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = splitLines(decodeText(file.readAll()));
    if (lines.size() != 2 || !lines[0].startsWith(Quote))
        return std::nullopt;
    QStringList values = splitCommaText(lines[1]).mid(0, HeaderFieldCount);
    while (values.size() < HeaderFieldCount)
        values.append(QString());
    return values;
}

bool writeHeaderFile(const QString& path, const QStringList& values, QString* error) {
    QStringList trimmed;
    for (int i = 0; i < HeaderFieldCount; ++i) {
        // A line break inside a value would make the file unreadable as a header.
        QString value = values.value(i);
        value.replace(u'\r', u' ').replace(u'\n', u' ');
        trimmed.append(value.trimmed());
    }
    const QByteArray content = encodeText(joinQuoted(headerFieldNames())) + LineEnd +
                               encodeText(joinQuoted(trimmed)) + LineEnd;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace pv
