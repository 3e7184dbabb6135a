/*
 * Turns raw listing lines into entries and a LIST entry's date text into a UTC time. parseListLine
 * tries the Unix pattern first and the DOS pattern second, keeping the date as printed;
 * listDateToUtc later reads that dateText against a given now. parseMlsdLine splits the facts from
 * the name at the first space, and parseNameListLine keeps only what follows the last slash. Both
 * patterns are compiled once at namespace scope and shared by every call.
 */
#include "core/ftp/ftp_list_entry.h"

#include <QLocale>
#include <QRegularExpression>

namespace pv {
namespace {

// Unix form: type and permissions, links, owner, [group,] size, month, day, time or year, name.
const QRegularExpression
    unixLine(QStringLiteral(R"(^([-dlbcps])\S*\s+\d+\s+(?:\S+\s+){1,2}?(\d+)\s+)"
                            R"(([A-Za-z]{3}\s+\d{1,2}\s+(?:\d{1,2}:\d{2}|\d{4})) (.+)$)"));
// DOS form: date, time with AM or PM, then "<DIR>" or a size, then the name.
const QRegularExpression dosLine(
    QStringLiteral(R"(^(\d{2}-\d{2}-\d{2,4}\s+\d{1,2}:\d{2}[AaPp][Mm])\s+(<DIR>|\d+)\s+(.+)$)"));

QDateTime utc(QDate date, QTime time) {
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

std::optional<FtpListEntry> parseListLine(const QByteArray& line) {
    const QString text = QString::fromUtf8(line);
    if (const auto m = unixLine.match(text); m.hasMatch()) {
        FtpListEntry entry;
        // Only "d" counts as a folder; links, devices and the other types are read as files.
        entry.isDirectory = m.captured(1) == u'd';
        entry.size = m.captured(2).toLongLong();
        entry.dateText = m.captured(3).simplified();
        entry.name = m.captured(4);
        // For a link "name -> target" only the part before the first " -> " is kept; arrow > 0
        // keeps a name that would otherwise become empty.
        if (m.captured(1) == u'l') {
            const qsizetype arrow = entry.name.indexOf(QStringLiteral(" -> "));
            if (arrow > 0)
                entry.name.truncate(arrow);
        }
        return entry;
    }
    if (const auto m = dosLine.match(text); m.hasMatch()) {
        FtpListEntry entry;
        entry.dateText = m.captured(1).simplified();
        entry.isDirectory = m.captured(2) == QStringLiteral("<DIR>");
        entry.size = entry.isDirectory ? 0 : m.captured(2).toLongLong();
        entry.name = m.captured(3);
        return entry;
    }
    return std::nullopt;
}

std::optional<FtpFileEntry> parseMlsdLine(const QByteArray& line) {
    const qsizetype space = line.indexOf(' ');
    // A line with no space, or one ending right after it, has no name.
    if (space < 0 || space + 1 >= line.size())
        return std::nullopt;
    FtpFileEntry entry;
    entry.name = QString::fromUtf8(line.mid(space + 1));
    for (const QByteArray& fact : line.left(space).split(';')) {
        const qsizetype equals = fact.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = fact.left(equals).toLower();
        const QByteArray value = fact.mid(equals + 1);
        if (key == "type") {
            const QByteArray type = value.toLower();
            if (type == "cdir" || type == "pdir")
                return std::nullopt;
            // A type other than dir, such as file, leaves the entry a file.
            entry.isDirectory = type == "dir";
        } else if (key == "size") {
            entry.size = value.toLongLong();
        } else if (key == "modify") {
            // The first eight characters are read as the date and the next six as the time, so
            // anything after them, such as fractions of a second, is ignored.
            entry.lastWrite = utc(
                QDate::fromString(QString::fromLatin1(value.left(8)), QStringLiteral("yyyyMMdd")),
                QTime::fromString(QString::fromLatin1(value.mid(8, 6)), QStringLiteral("HHmmss")));
        }
    }
    return entry;
}

QString parseNameListLine(const QByteArray& line) {
    // With no slash lastIndexOf gives -1, so the +1 keeps the whole line.
    return QString::fromUtf8(line.mid(line.lastIndexOf('/') + 1));
}

QDateTime listDateToUtc(const QString& dateText, const QDateTime& nowUtc) {
    const QLocale c = QLocale::c();
    const QStringList parts = dateText.simplified().split(u' ');
    if (parts.size() == 3) {
        // Year 2000 is a leap year, so "Feb 29" still parses.
        const QDate monthDay = c.toDate(parts[0] + u' ' + parts[1] + QStringLiteral(" 2000"),
                                        QStringLiteral("MMM d yyyy"));
        if (!monthDay.isValid())
            return {};
        if (!parts[2].contains(u':'))
            return utc(QDate(parts[2].toInt(), monthDay.month(), monthDay.day()), QTime(0, 0));
        const QTime time = QTime::fromString(parts[2], QStringLiteral("H:mm"));
        QDateTime when = utc(QDate(nowUtc.date().year(), monthDay.month(), monthDay.day()), time);
        // E.g. with now early in January, "Dec 30 10:00" first lands on the coming December and is
        // moved back a year; a date up to one day ahead is kept.
        if (when > nowUtc.addDays(1))
            when = when.addYears(-1);
        return when;
    }
    if (parts.size() == 2) {
        QDate date = QDate::fromString(parts[0], QStringLiteral("MM-dd-yy"));
        // Qt reads two-digit years as 19xx; those before 1970 move a century, so "01-02-26" gives
        // 2026 and "12-31-99" stays 1999.
        if (date.isValid() && date.year() < 1970)
            date = date.addYears(100);
        // "MM-dd-yy" fails on a four-digit year, which is then read whole.
        if (!date.isValid())
            date = QDate::fromString(parts[0], QStringLiteral("MM-dd-yyyy"));
        // Uppercasing lets "pm" match the AP part of the format.
        const QTime time = c.toTime(parts[1].toUpper(), QStringLiteral("h:mmAP"));
        if (date.isValid() && time.isValid())
            return utc(date, time);
    }
    return {};
}

} // namespace pv
