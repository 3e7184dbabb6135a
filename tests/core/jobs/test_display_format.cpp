/*
 * Checks the display helpers: dates render as month/day/year with a 12-hour clock and seconds,
 * midnight shows the date alone, and parseDateTime and DateTimeReader both read back exactly what
 * formatDateTime writes. Malformed text yields invalid values, and numbers round to whole values
 * with thousands separators or to fixed decimals.
 */
#include "core/jobs/display_format.h"

#include <QTest>

using namespace pv;

class TestDisplayFormat : public QObject {
    Q_OBJECT

private slots:
    void dateTimes_data();
    void dateTimes();
    void unparsable();
    void numbers();
};

void TestDisplayFormat::dateTimes_data() {
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("afternoon") << QDateTime(QDate(2024, 7, 24), QTime(15, 4, 5))
                               << "7/24/2024 3:04:05 PM";
    // Exactly 00:00:00 drops the time part, while 00:00:01 keeps it as 12:00:01 AM.
    QTest::newRow("midnight shows the date alone")
        << QDateTime(QDate(2024, 7, 24), QTime(0, 0)) << "7/24/2024";
    QTest::newRow("one second after midnight")
        << QDateTime(QDate(1999, 12, 31), QTime(0, 0, 1)) << "12/31/1999 12:00:01 AM";
    QTest::newRow("noon") << QDateTime(QDate(2026, 2, 28), QTime(12, 0)) << "2/28/2026 12:00:00 PM";
    QTest::newRow("the last second of a day")
        << QDateTime(QDate(2026, 10, 5), QTime(23, 59, 59)) << "10/5/2026 11:59:59 PM";
}

void TestDisplayFormat::dateTimes() {
    QFETCH(QDateTime, value);
    QFETCH(QString, text);
    QCOMPARE(formatDateTime(value), text);
    // Parsing the formatted text must restore the exact QDateTime, so the date-only midnight form
    // reads back as 00:00.
    QCOMPARE(parseDateTime(text), value);
    // The quick reader agrees, as wall-clock fields.
    QCOMPARE(DateTimeReader().read(text), DateTimeReader::wallClock(value));
}

void TestDisplayFormat::unparsable() {
    QVERIFY(!parseDateTime(QString()).isValid());
    QVERIFY(!parseDateTime("1204KB").isValid());
    QCOMPARE(formatDateTime(QDateTime()), QString());
    const DateTimeReader reader;
    // The reader is strict: it refuses a date that does not exist (2/29/2026), month 13, an hour
    // over 12 with PM, a missing AM/PM, trailing text, a doubled space and a two-digit year.
    for (const char* text :
         {"", "1204KB", "yesterday at noon", "2/29/2026", "13/1/2026", "7/24/2026 13:04:05 PM",
          "7/24/2026 3:04:05", "7/24/2026 3:04:05 PMx", "7/24/2026  3:04:05 PM", "7/24/26"})
        QVERIFY2(!reader.read(text).isValid(), text);
}

void TestDisplayFormat::numbers() {
    QCOMPARE(formatWholeNumber(0), "0");
    // 1234567.5 rounds up to 1,234,568, and 999.4 rounds down to 999.
    QCOMPARE(formatWholeNumber(1234567.5), "1,234,568");
    QCOMPARE(formatWholeNumber(999.4), "999");
    // formatDecimal adds no separators and pads with zeros to the requested number of places.
    QCOMPARE(formatDecimal(1234.567, 2), "1234.57");
    QCOMPARE(formatDecimal(20.0, 2), "20.00");
}

QTEST_GUILESS_MAIN(TestDisplayFormat)
#include "test_display_format.moc"
