#include "core/jobs/display_format.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace pv {

namespace {

// Two-digit years cannot be read back unambiguously, so the short date shows four.
QString shortDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// The locale's long time format without a time-zone name, as a desktop shows a file time.
QString longTimeFormat(const QLocale& locale) {
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    return locale.timeFormat(QLocale::LongFormat).replace(zone, QString()).trimmed();
}

} // namespace

QString formatDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return {};
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(dateTime.date(), shortDateFormat(locale));
    if (dateTime.time() == QTime(0, 0))
        return date;
    return date + u' ' + locale.toString(dateTime.time(), longTimeFormat(locale));
}

QDateTime parseDateTime(const QString& text) {
    const QLocale locale = QLocale::system();
    const QString dateFormat = shortDateFormat(locale);
    QDateTime dateTime = locale.toDateTime(text, dateFormat + u' ' + longTimeFormat(locale));
    if (!dateTime.isValid()) {
        const QDate date = locale.toDate(text, dateFormat);
        if (date.isValid())
            dateTime = date.startOfDay();
    }
    return dateTime;
}

QString shortDatePattern() {
    return shortDateFormat(QLocale::system());
}

QString formatShortDate(const QDate& date) {
    const QLocale locale = QLocale::system();
    return locale.toString(date, shortDateFormat(locale));
}

QString formatWholeNumber(double value) {
    return QLocale::system().toString(qint64(std::llround(value)));
}

QString formatDecimal(double value, int decimals) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

QString formatThousands(double value, int decimals) {
    constexpr int SignificantDigits = 8;
    if (!std::isfinite(value))
        value = 0;
    const int integerDigits =
        value == 0 ? 1 : std::max(1, int(std::floor(std::log10(std::abs(value)))) + 1);
    const int kept = std::min(decimals, SignificantDigits - integerDigits);
    const double scale = std::pow(10.0, kept);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0)
        rounded = 0; // no "-0"
    return QLocale::system().toString(rounded, 'f', decimals);
}

} // namespace pv
