/*
 * Turns dates, times and numbers into text in the system locale, and reads such dates back.
 * DateTimeWriter and formatDateTime write a short date with a four-digit year and the long time
 * without its zone name, and leave the time off at midnight. parseDateTime reads that text back
 * with the locale's own parser and falls back to the date alone. DateTimeReader splits the same
 * two formats once into field and literal sections, then matches each text against them by hand;
 * it uses the locale parser only when a format holds names, quotes or zones.
 */
#include "core/jobs/display_format.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace pv {

namespace {

// Two-digit years cannot be read back unambiguously, so the short date shows four.
QString shortDateFormat(const QLocale& locale) {
    // Example: a short format "M/d/yy" becomes "M/d/yyyy"; a format that already holds "yyyy" is
    // left alone, so the year never grows to eight letters.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// The locale's long time format without a time-zone name, as a desktop shows a file time.
QString longTimeFormat(const QLocale& locale) {
    // Removes each whole run of "t" together with the spaces around it, then trims, so "h:mm:ss AP
    // t" becomes "h:mm:ss AP". The pattern is static, so it is compiled once.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    return locale.timeFormat(QLocale::LongFormat).replace(zone, QString()).trimmed();
}

} // namespace

DateTimeWriter::DateTimeWriter()
    : m_locale(QLocale::system()), m_dateFormat(shortDateFormat(m_locale)),
      m_timeFormat(longTimeFormat(m_locale)) {}

QString DateTimeWriter::write(const QDateTime& dateTime) const {
    if (!dateTime.isValid())
        return {};
    const QString date = m_locale.toString(dateTime.date(), m_dateFormat);
    // Midnight drops the time; read() and parseDateTime both accept a date alone and give that
    // date at the start of its day, so the text reads back.
    if (dateTime.time() == QTime(0, 0))
        return date;
    return date + u' ' + m_locale.toString(dateTime.time(), m_timeFormat);
}

QString formatDateTime(const QDateTime& dateTime) {
    return DateTimeWriter().write(dateTime);
}

QDateTime parseDateTime(const QString& text) {
    const QLocale locale = QLocale::system();
    const QString dateFormat = shortDateFormat(locale);
    // Tries the full date-and-time text first, and the date-only format when that fails, as
    // write() produces for midnight values.
    QDateTime dateTime = locale.toDateTime(text, dateFormat + u' ' + longTimeFormat(locale));
    if (!dateTime.isValid()) {
        const QDate date = locale.toDate(text, dateFormat);
        if (date.isValid())
            dateTime = date.startOfDay();
    }
    return dateTime;
}

namespace {

enum Field { Year, Month, Day, Hour, Minute, Second, Millisecond, AmPm, FieldCount };

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

DateTimeReader::DateTimeReader() {
    const QLocale locale = QLocale::system();
    m_am = locale.amText();
    m_pm = locale.pmText();
    // Splits a Qt format into runs of one repeated letter: a field letter becomes a section with
    // its run length, and anything else joins a literal section. Example: "M/d/yyyy" gives M(1),
    // "/", d(1), "/", y(4).
    const auto split = [this](const QString& format) {
        QList<Section> sections;
        for (qsizetype at = 0; at < format.size();) {
            const QChar c = format[at];
            qsizetype run = 1;
            while (at + run < format.size() && format[at + run] == c)
                ++run;
            if (QStringLiteral("dMyhHmsz").contains(c)) {
                // Names of days and months would need the locale's word lists.
                if ((c == u'd' || c == u'M') && run > 2)
                    m_supported = false;
                sections.append({c, int(run), {}});
            } else if (c == u'a' || c == u'A') {
                // An "a" or "A" marker also takes the next letter when that is "p", as in "AP".
                // The text is later matched against the locale's AM and PM words, not by width.
                run = at + 1 < format.size() && format[at + 1].toLower() == u'p' ? 2 : 1;
                sections.append({u'a', int(run), {}});
            } else if (c == u'\'' || c == u't') {
                m_supported = false; // quoted text or a zone name, never in our formats
            } else {
                // A new literal starts only after a field section, so neighbouring non-field runs
                // such as ", " join into one literal.
                if (sections.isEmpty() || !sections.last().field.isNull())
                    sections.append(Section{});
                sections.last().literal += format.mid(at, run);
            }
            at += run;
        }
        return sections;
    };
    m_date = split(shortDateFormat(locale));
    m_time = split(longTimeFormat(locale));
}

// Walks the sections in order from `at`, moves it past each match and stores each number in its
// slot of `fields`. It returns false at the first mismatch, leaving `at` and `fields` partly
// updated.
bool DateTimeReader::readSections(const QList<Section>& sections, QStringView text, qsizetype& at,
                                  int fields[]) const {
    for (const Section& section : sections) {
        if (section.field.isNull()) {
            if (!text.mid(at).startsWith(section.literal))
                return false;
            at += section.literal.size();
        } else if (section.field == u'a') {
            const QStringView rest = text.mid(at);
            if (rest.startsWith(m_am, Qt::CaseInsensitive)) {
                fields[AmPm] = 0;
                at += m_am.size();
            } else if (rest.startsWith(m_pm, Qt::CaseInsensitive)) {
                fields[AmPm] = 1;
                at += m_pm.size();
            } else {
                return false;
            }
        } else {
            // Digits are read greedily up to the cap (4 for a year, 3 for milliseconds, 2
            // otherwise), whatever the section's width, so "d" reads both "7" and "17".
            const int most = section.field == u'y' ? 4 : section.field == u'z' ? 3 : 2;
            int value = 0;
            int digits = 0;
            while (digits < most && at < text.size() && isAsciiDigit(text[at])) {
                value = value * 10 + text[at++].digitValue();
                ++digits;
            }
            // Years are written with all four digits; a shorter one is some other text.
            if (digits == 0 || (section.field == u'y' && digits < most))
                return false;
            switch (section.field.unicode()) {
            case u'y':
                fields[Year] = value;
                break;
            case u'M':
                fields[Month] = value;
                break;
            case u'd':
                fields[Day] = value;
                break;
            case u'h':
            case u'H':
                fields[Hour] = value;
                break;
            case u'm':
                fields[Minute] = value;
                break;
            case u's':
                fields[Second] = value;
                break;
            default:
                fields[Millisecond] = value;
            }
        }
    }
    return true;
}

QDateTime DateTimeReader::read(const QString& text) const {
    // A format of names, quotes or zones goes to the locale parser; its local result is then
    // restamped the same way read() builds its own values.
    if (!m_supported)
        return wallClock(parseDateTime(text));
    const QStringView view(text);
    // The AmPm slot starts at -1, meaning no AM/PM section was seen; the zeros give a date-only
    // text the time 00:00:00.000.
    int fields[FieldCount] = {0, 0, 0, 0, 0, 0, 0, -1};
    qsizetype at = 0;
    // After the date, the rest must be one space followed by the time sections, ending exactly at
    // the end of the text.
    if (!readSections(m_date, view, at, fields))
        return {};
    // A value of exactly midnight shows the date alone.
    if (at < view.size() &&
        (view[at] != u' ' || !readSections(m_time, view, ++at, fields) || at != view.size()))
        return {};
    int hour = fields[Hour];
    // With a marker the hour must be 1 to 12: 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
    if (fields[AmPm] >= 0) {
        if (hour < 1 || hour > 12)
            return {};
        hour = hour % 12 + 12 * fields[AmPm];
    }
    const QDate date(fields[Year], fields[Month], fields[Day]);
    const QTime time(hour, fields[Minute], fields[Second], fields[Millisecond]);
    if (!date.isValid() || !time.isValid())
        return {};
    // UTC only carries the wall-clock fields here, without a zone lookup; wallClock() builds
    // values the same way, so the two compare field by field.
    return QDateTime(date, time, Qt::UTC);
}

QDateTime DateTimeReader::wallClock(const QDateTime& local) {
    return local.isValid() ? QDateTime(local.date(), local.time(), Qt::UTC) : QDateTime();
}

QString shortDatePattern() {
    return shortDateFormat(QLocale::system());
}

QString formatShortDate(const QDate& date) {
    const QLocale locale = QLocale::system();
    return locale.toString(date, shortDateFormat(locale));
}

// Rounds halves away from zero (2.5 gives 3) before the locale adds its group separators.
QString formatWholeNumber(double value) {
    return QLocale::system().toString(qint64(std::llround(value)));
}

QString formatDecimal(double value, int decimals) {
    QLocale locale = QLocale::system();
    // Group separators are switched off on a copy of the locale, so 1234.5 with one decimal gives
    // "1234.5".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

QString formatThousands(double value, int decimals) {
    constexpr int SignificantDigits = 8;
    if (!std::isfinite(value))
        value = 0;
    // Counts the digits before the point, at least 1: 12345.678 gives 5, while 0.5 and 0 both give
    // 1.
    const int integerDigits =
        value == 0 ? 1 : std::max(1, int(std::floor(std::log10(std::abs(value)))) + 1);
    // Shrinks the kept decimals so at most eight significant digits stay, and goes negative for
    // big values. Example: 123456789 with 0 decimals has 9 digits, so kept is -1 and the scale is
    // 0.1, which rounds it to 123456790.
    const int kept = std::min(decimals, SignificantDigits - integerDigits);
    const double scale = std::pow(10.0, kept);
    double rounded = std::round(value * scale) / scale;
    // -0 compares equal to 0, so this assignment drops the sign of a negative value that rounded
    // to zero.
    if (rounded == 0)
        rounded = 0; // no "-0"
    return QLocale::system().toString(rounded, 'f', decimals);
}

} // namespace pv
