#include "core/reports/row_numbers.h"

#include "core/settings/settings.h"

#include <QLocale>
#include <cmath>

namespace pv {

namespace {

// Far beyond any real size or length, and small enough that sums of many rows stay exact.
constexpr double LargestValue = 1e12;

double readNumber(const QString& text) {
    bool ok = false;
    const QString trimmed = text.trimmed();
    double value = QLocale::system().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > LargestValue)
        return 0;
    return value;
}

} // namespace

QString withoutLast(const QString& text, qsizetype count) {
    return text.left(std::max<qsizetype>(0, text.size() - count));
}

qint64 sizeKilobytes(const QString& sizeText) {
    return qint64(readNumber(withoutLast(sizeText, 2)));
}

qint64 lengthHundredths(const QString& lengthText) {
    return std::llround(readNumber(withoutLast(lengthText, 3)) * 100);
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

} // namespace pv
