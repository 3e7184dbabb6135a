#pragma once
// Report lines laid out by printf-style formats, the way the fixed-width text reports are
// written: "%s", "%i", "%d", "%ld" with the flags '-' (left-justify) and '0', a width and a
// precision ("%-25.25s", "%8.8s", "%6i", "%.2i"), and "%%". For a text the precision cuts it,
// for a number it is the least count of digits. Widths and cuts count characters, not bytes,
// so a name with accents keeps its column.

#include <QList>
#include <QString>
#include <QStringView>
#include <variant>

namespace pv {

// One value for a conversion: a text or a whole number.
class ReportField {
public:
    ReportField() = default; // an empty text
    ReportField(const QString& text) : m_value(text) {}
    ReportField(const char* text) : m_value(QString::fromUtf8(text)) {}
    ReportField(qint64 number) : m_value(number) {}
    ReportField(int number) : m_value(qint64(number)) {}

    QString text() const;
    qint64 number() const; // a text that is no whole number counts 0

private:
    std::variant<QString, qint64> m_value{QString()};
};

// A conversion without a field gives an empty text or 0; fields beyond the format are ignored.
QString formatReportLine(QStringView format, const QList<ReportField>& fields);

template <typename... Fields> QString reportLine(QStringView format, const Fields&... fields) {
    return formatReportLine(format, QList<ReportField>{ReportField(fields)...});
}

// The first `count` characters of the text (a character outside the basic plane is one).
QString leftCharacters(const QString& text, int count);

// The width the reports centre their titles on.
inline constexpr int ReportWidth = 90;

// The text after (90 - its length) / 2 blanks, rounded down, and at least one.
QString centeredLine(const QString& text);

// Minutes as hours and minutes ("%.2i:%.2i", hours not limited to two digits); fractions of a
// minute are cut toward zero first, so -0.5 gives "00:00" and -61 gives "-01:01".
QString FormatMinutesHHMM(double minutes);

} // namespace pv
