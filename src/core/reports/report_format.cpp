/*
 * Implements the small printf subset the reports use. It accepts flags '-' and '0', a width, a
 * precision, any number of 'l' modifiers, and the types s, i and d. Fields are taken in order from
 * a list of text-or-number values. Lengths, cuts and padding count code points, so a surrogate
 * pair counts as one character and is never split. centeredLine and FormatMinutesHHMM are built on
 * the same helpers.
 */
#include "core/reports/report_format.h"

#include <algorithm>
#include <cmath>

namespace pv {

namespace {

struct Conversion {
    bool leftJustify = false;
    bool zeroPad = false;
    int width = 0;
    int precision = -1; // none
    QChar type;
};

int readNumber(QStringView format, qsizetype& at) {
    int value = 0;
    // Reading stops once the value reaches 10000, so it cannot overflow. Any digits left over land
    // where the type is expected, and the conversion is then rejected.
    while (at < format.size() && format[at].isDigit() && value < 10000)
        value = value * 10 + format[at++].digitValue();
    return value;
}

// Reads the conversion after a '%' starting at `at`; false when the text there is not one.
bool readConversion(QStringView format, qsizetype& at, Conversion& conversion) {
    for (; at < format.size(); ++at) {
        if (format[at] == u'-')
            conversion.leftJustify = true;
        else if (format[at] == u'0')
            conversion.zeroPad = true;
        else
            break;
    }
    conversion.width = readNumber(format, at);
    if (at < format.size() && format[at] == u'.') {
        ++at;
        conversion.precision = readNumber(format, at);
    }
    // 'l' modifiers are skipped. Every number is a qint64 anyway.
    while (at < format.size() && format[at] == u'l')
        ++at;
    if (at >= format.size())
        return false;
    conversion.type = format[at++];
    // Only s, i and d are accepted. Any other type makes the caller copy the text unchanged.
    return conversion.type == u's' || conversion.type == u'i' || conversion.type == u'd';
}

// Characters are code points: a surrogate pair is one character and is never split.
qsizetype nextCharacter(const QString& text, qsizetype at) {
    const bool pair =
        text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
    return at + (pair ? 2 : 1);
}

qsizetype characterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype at = 0; at < text.size(); at = nextCharacter(text, at))
        ++count;
    return count;
}

QString padded(const QString& text, const Conversion& conversion, QChar fill) {
    const qsizetype missing = conversion.width - characterCount(text);
    if (missing <= 0)
        return text;
    if (conversion.leftJustify)
        return text + QString(missing, u' ');
    return QString(missing, fill) + text;
}

QString formatText(const QString& text, const Conversion& conversion) {
    const QString cut =
        conversion.precision >= 0 ? leftCharacters(text, conversion.precision) : text;
    return padded(cut, conversion, u' ');
}

QString formatNumber(qint64 number, const Conversion& conversion) {
    // Computing the magnitude as -(number + 1) + 1 in unsigned arithmetic avoids overflow for the
    // smallest qint64. For example, -5 gives 4 + 1 = 5.
    QString digits = QString::number(number < 0 ? -(number + 1) + 1ull : quint64(number));
    if (conversion.precision > digits.size())
        digits = QString(conversion.precision - digits.size(), u'0') + digits;
    const QString sign = number < 0 ? QStringLiteral("-") : QString();
    // As in printf, zero fill applies only without '-' and without a precision.
    const bool zeroFill = conversion.zeroPad && !conversion.leftJustify && conversion.precision < 0;
    if (!zeroFill)
        return padded(sign + digits, conversion, u' ');
    Conversion rest = conversion;
    // Worked example: "%05i" with -42 takes one place for the sign, pads "42" to "0042", and gives
    // "-0042".
    rest.width = std::max(0, conversion.width - int(sign.size()));
    return sign + padded(digits, rest, u'0');
}

} // namespace

QString ReportField::text() const {
    if (const auto* number = std::get_if<qint64>(&m_value))
        return QString::number(*number);
    return std::get<QString>(m_value);
}

qint64 ReportField::number() const {
    if (const auto* number = std::get_if<qint64>(&m_value))
        return *number;
    // A text field used as a number is trimmed and then parsed. Text that does not read as a
    // number gives 0.
    return std::get<QString>(m_value).trimmed().toLongLong();
}

QString formatReportLine(QStringView format, const QList<ReportField>& fields) {
    QString line;
    line.reserve(format.size() + 16);
    qsizetype nextField = 0;
    qsizetype at = 0;
    while (at < format.size()) {
        const QChar c = format[at];
        if (c != u'%') {
            line += c;
            ++at;
            continue;
        }
        // "%%" writes a single percent sign and uses up no field.
        if (at + 1 < format.size() && format[at + 1] == u'%') {
            line += u'%';
            at += 2;
            continue;
        }
        const qsizetype start = at++;
        Conversion conversion;
        if (!readConversion(format, at, conversion)) {
            // An unrecognised conversion is copied as written, including everything it consumed,
            // such as "%5x" or a trailing "%5".
            line += format.mid(start, at - start);
            continue;
        }
        // A conversion with no field left formats a default-constructed field; the extra fields
        // after the last conversion are ignored.
        const ReportField field = nextField < fields.size() ? fields[nextField] : ReportField();
        ++nextField;
        line += conversion.type == u's' ? formatText(field.text(), conversion)
                                        : formatNumber(field.number(), conversion);
    }
    return line;
}

QString leftCharacters(const QString& text, int count) {
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken)
        end = nextCharacter(text, end);
    return text.left(end);
}

QString centeredLine(const QString& text) {
    // At least one blank is always written, even when the text is as wide as the report or wider.
    const qsizetype blanks = std::max<qsizetype>(1, (ReportWidth - characterCount(text)) / 2);
    return QString(blanks, u' ') + text;
}

QString FormatMinutesHHMM(double minutes) {
    constexpr double Largest = 1e15; // far beyond any real time, and safe to convert
    const qint64 whole =
        std::isfinite(minutes) ? qint64(std::trunc(std::clamp(minutes, -Largest, Largest))) : 0;
    const qint64 size = whole < 0 ? -whole : whole;
    // Worked example: 125.7 gives 125, which prints as "02:05". -75 prints as "-01:15".
    const QString hhmm = reportLine(u"%.2i:%.2i", size / 60, size % 60);
    return whole < 0 ? u'-' + hhmm : hhmm;
}

} // namespace pv
