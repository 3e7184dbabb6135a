#include "core/jobs/header_file.h"

#include "core/settings/code_page.h"
#include "core/settings/private_files.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A control character (a line break, a tab, a NUL) would break the line or end the record
// early for a reader; like the dialog's line breaks it becomes a blank.
QString withBlanksForControls(QString value) {
    for (QChar& c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    return value;
}

QStringList splitLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Reads until the buffer is full or the file ends; false on a read error.
bool readFully(int handle, QByteArray& buffer) {
    qsizetype filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = ::read(handle, buffer.data() + filled, size_t(buffer.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        filled += got;
    }
    buffer.truncate(filled);
    return true;
}

// The content of a regular file of at most MaxHeaderBytes, as fstat gave its size, in as few
// system calls as a scan of thousands of headers can afford: open, fstat, read, close. Opened
// without blocking, so a pipe in a header's place is refused instead of waited on.
std::optional<QByteArray> readSmallRegularFile(const QString& path) {
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0)
        return std::nullopt;
    std::optional<QByteArray> content;
    struct stat info {};
    if (::fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= MaxHeaderBytes) {
        QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
        if (readFully(handle, bytes))
            content = std::move(bytes);
    }
    ::close(handle);
    return content;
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
    const std::optional<QByteArray> content = readSmallRegularFile(path);
    if (!content)
        return std::nullopt;
    const QStringList lines = splitLines(fromCodePage(*content));
    if (lines.size() != 2 || !lines[0].startsWith(Quote))
        return std::nullopt;
    QStringList values = splitCommaText(lines[1]).mid(0, HeaderFieldCount);
    while (values.size() < HeaderFieldCount)
        values.append(QString());
    return values;
}

bool writeHeaderFile(const QString& path, const QStringList& values, QString* error) {
    QStringList trimmed;
    for (int i = 0; i < HeaderFieldCount; ++i)
        trimmed.append(withBlanksForControls(values.value(i)).trimmed());
    const std::optional<QByteArray> record = toCodePage(joinQuoted(trimmed));
    if (!record) {
        if (error)
            *error = QStringLiteral("A value holds a character the header's code page "
                                    "(Windows-1252) cannot hold.");
        return false;
    }
    const QByteArray content =
        joinQuoted(headerFieldNames()).toLatin1() + LineEnd + *record + LineEnd;
    return savePrivateFile(path, content, error);
}

} // namespace pv
