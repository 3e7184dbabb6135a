#pragma once
// The numbers the reports read back from a job row's texts. A text that is no number counts 0,
// so a damaged row shows an empty or zero field instead of stopping a report.

#include <QString>
#include <optional>

namespace pv {

struct Settings;

// The text without its last `count` characters ("KB", "min"); empty when it is shorter.
QString withoutLast(const QString& text, qsizetype count);

// Reads with the system locale's separators, looked up once: asking the system locale costs
// a query each time, and a rebuild reads two numbers of every row.
class RowNumberReader {
public:
    RowNumberReader();

    // "Size" is whole kilobytes followed by "KB".
    qint64 sizeKilobytes(const QString& sizeText) const;

    // "Length" is minutes with two decimals followed by "min". Sums of lengths are kept in
    // whole hundredths of a minute, so adding many of them loses nothing.
    qint64 lengthHundredths(const QString& lengthText) const;

private:
    double readNumber(QStringView text) const;
    std::optional<double> plainNumber(QStringView text) const;

    QString m_decimalPoint;
    QString m_groupSeparator;
};

// Minutes of dictation by the last three characters of the file name, as the selection
// report reckons them ("wav"/"wa_", "dss"/"ds_"/"ds2", "mp3"/"mp_", anything else).
double sizeMinutesByNameEnd(const QString& fileName, qint64 kilobytes, const Settings& settings);

// Minutes of dictation of a local row as the custom reports reckon them: the "Size" kilobytes
// divided by the rate of the file name's extension.
double rowDictationMinutes(const RowNumberReader& reader, const QString& fileName,
                           const QString& sizeText, const Settings& settings);

} // namespace pv
