#include "core/reports/row_numbers.h"

#include "core/jobs/extension_rules.h"
#include "core/settings/settings.h"

#include <QLocale>
#include <cmath>

namespace pv {

namespace {

// Far beyond any real size or length, and small enough that sums of many rows stay exact.
constexpr double LargestValue = 1e9;
// Beyond this the text goes the slow way, where it is checked against LargestValue.
constexpr int MostPlainDigits = 15;

QStringView withoutLastView(const QString& text, qsizetype count) {
    return QStringView(text).first(std::max<qsizetype>(0, text.size() - count));
}

} // namespace

QString withoutLast(const QString& text, qsizetype count) {
    return withoutLastView(text, count).toString();
}

RowNumberReader::RowNumberReader() {
    const QLocale system = QLocale::system();
    m_decimalPoint = system.decimalPoint();
    m_groupSeparator = system.groupSeparator();
}

double RowNumberReader::readNumber(QStringView text) const {
    text = text.trimmed();
    if (const std::optional<double> plain = plainNumber(text))
        return *plain;
    QString number = text.toString();
    if (!m_groupSeparator.isEmpty())
        number.remove(m_groupSeparator);
    if (m_decimalPoint != u".")
        number.replace(m_decimalPoint, QStringLiteral("."));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > LargestValue)
        return 0;
    return value;
}

// Digits with at most one decimal point, as the lists write sizes and lengths; read without
// making a copy, since a rebuild reads two of them for every row.
std::optional<double> RowNumberReader::plainNumber(QStringView text) const {
    double whole = 0;
    double fraction = 0;
    double scale = 1;
    bool afterPoint = false;
    int digits = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c >= u'0' && c <= u'9' && digits < MostPlainDigits) {
            ++digits;
            if (afterPoint)
                fraction += (scale /= 10) * c.digitValue();
            else
                whole = whole * 10 + c.digitValue();
        } else if (!afterPoint && m_decimalPoint.size() == 1 && c == m_decimalPoint[0]) {
            afterPoint = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || whole > LargestValue)
        return std::nullopt;
    return whole + fraction;
}

qint64 RowNumberReader::sizeKilobytes(const QString& sizeText) const {
    return qint64(readNumber(withoutLastView(sizeText, 2)));
}

qint64 RowNumberReader::lengthHundredths(const QString& lengthText) const {
    return std::llround(readNumber(withoutLastView(lengthText, 3)) * 100);
}

double sizeMinutesByNameEnd(const QString& fileName, qint64 kilobytes, const Settings& settings) {
    const QString end = fileName.right(3).toLower();
    int rate = settings.VoxSize;
    if (end == u"wav" || end == u"wa_")
        rate = settings.WavSize;
    else if (end == u"dss" || end == u"ds_" || end == u"ds2")
        rate = settings.DssSize;
    else if (end == u"mp3" || end == u"mp_")
        rate = settings.Mp3Size;
    return rate > 0 ? double(kilobytes) / rate : 0.0;
}

double rowDictationMinutes(const RowNumberReader& reader, const QString& fileName,
                           const QString& sizeText, const Settings& settings) {
    const int rate = sizeRateKbPerMinute(fileExtension(fileName), settings);
    return rate > 0 ? double(reader.sizeKilobytes(sizeText)) / rate : 0.0;
}

} // namespace pv
