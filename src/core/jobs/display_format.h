#pragma once
// Dates and numbers as the job lists, the status bars and the reports show them, in the
// system's locale. Reading a date back (sorting, reports) goes through the same formats, so a
// text this module wrote always parses.

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

namespace pv {

// Short date and long time; a value of exactly midnight shows the date alone.
QString formatDateTime(const QDateTime& dateTime);
// Writes texts of formatDateTime many at a time, as a scan of thousands of files must: the
// locale and its formats are looked up once.
class DateTimeWriter {
public:
    DateTimeWriter();
    QString write(const QDateTime& dateTime) const;

private:
    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
};
// Reads a text of formatDateTime back; an invalid date-time when it is not one.
QDateTime parseDateTime(const QString& text);
// Reads texts of formatDateTime back many at a time, as a report testing thousands of rows
// must: the formats are looked up once, and the value keeps the wall-clock fields the text
// shows without asking the time-zone rules (each such lookup reads the system's zone file).
class DateTimeReader {
public:
    DateTimeReader();
    // The text's date and time as a UTC value holding the same fields; invalid when the text
    // is no date. Compare it only with values made by wallClock().
    QDateTime read(const QString& text) const;
    static QDateTime wallClock(const QDateTime& local);

private:
    struct Section {
        QChar field; // 0 for a literal
        int width = 0;
        QString literal;
    };
    bool readSections(const QList<Section>& sections, QStringView text, qsizetype& at,
                      int fields[]) const;

    QList<Section> m_date;
    QList<Section> m_time;
    bool m_supported = true; // false: a format of names, read the slow way
    QString m_am;
    QString m_pm;
};

// The date alone, in the short date format of formatDateTime.
QString formatShortDate(const QDate& date);
// That short date format, for a date picker to show dates alike ("M/d/yyyy").
QString shortDatePattern();

// A whole number (rounded) with thousands separators: 1,234,567.
QString formatWholeNumber(double value);
// A number with a fixed count of decimals and no thousands separators: 20.07.
QString formatDecimal(double value, int decimals);
// A number with thousands separators and a fixed count of decimals, rounded to at most eight
// significant digits (the reports' totals): 12,345.68; 123,456,790.
QString formatThousands(double value, int decimals);

} // namespace pv
