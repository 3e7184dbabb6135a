#include "core/jobs/display_format.h"

#include <QLocale>
#include <QRegularExpression>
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

QString formatWholeNumber(double value) {
    return QLocale::system().toString(qint64(std::llround(value)));
}

QString formatDecimal(double value, int decimals) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

} // namespace pv
