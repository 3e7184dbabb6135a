/*
 * Checks the parser that turns a directory-listing date text into a UTC QDateTime relative to a
 * given current moment, and the helper that shifts a time by whole hours. readsDateTexts_data
 * feeds readsDateTexts one row per case, covering the month-name forms with a time or a year, the
 * two-digit and four-digit dash forms, and texts that must come back as an invalid QDateTime.
 */
#include "core/jobs/listing_date.h"

#include <QTest>

using namespace pv;

namespace {

// Builds every time in UTC so no comparison depends on the machine's zone; hour and minute default
// to midnight.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

} // namespace

class TestListingDate : public QObject {
    Q_OBJECT

private slots:
    void readsDateTexts_data();
    void readsDateTexts();
    void timeZoneShift();
};

// The reader is picked by the text's first three characters; an invalid expectation means the
// text must be refused.
void TestListingDate::readsDateTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("expected");

    // Two reference moments either side of Jul 24: on July 10 at noon that date is still ahead, on
    // July 30 it has passed.
    const QDateTime july10 = at(2025, 7, 10, 12);
    const QDateTime july30 = at(2025, 7, 30, 12);

    // With now at 2025-07-10 12:00, Jul 24 10:12 would lie in the future, so the year before,
    // 2024, is taken.
    QTest::newRow("time of day still ahead this year: last year")
        << "Jul 24 10:12" << july10 << at(2024, 7, 24, 10, 12);
    QTest::newRow("time of day already past: this year")
        << "Jul 24 10:12" << july30 << at(2025, 7, 24, 10, 12);
    // A later hour on today's date is not treated as the future, so the year stays 2025.
    QTest::newRow("today's date, later hour: still this year")
        << "Jul 10 23:59" << july10 << at(2025, 7, 10, 23, 59);
    QTest::newRow("later month: last year") << "Dec 1 08:00" << july10 << at(2024, 12, 1, 8);
    QTest::newRow("padded one-digit day and hour")
        << "Jul  4  9:05" << july30 << at(2025, 7, 4, 9, 5);
    // A text with a year in place of a time gets noon as its time.
    QTest::newRow("year form at noon") << "Jul 24 2024" << july30 << at(2024, 7, 24, 12);
    // These two rows bracket the cutoff: 2022-11-03 12:00 to 2025-07-30 12:00 is exactly 1000
    // days, so at 11:00 it is just under and the date is kept, while at 13:00 it is just over and
    // the result is now itself.
    QTest::newRow("just under 1000 days back is kept")
        << "Nov 3 2022" << at(2025, 7, 30, 11) << at(2022, 11, 3, 12);
    QTest::newRow("just over 1000 days back becomes now")
        << "Nov 3 2022" << at(2025, 7, 30, 13) << at(2025, 7, 30, 13);
    QTest::newRow("more than 1000 days back becomes now") << "Dec 31 2001" << july30 << july30;
    // From 2025-01-10, Feb 29 would lie ahead in 2025, so the year before, 2024, is used, and it
    // has that day; in the common-year row the year before is 2025, which lacks it, so the text is
    // refused.
    QTest::newRow("Feb 29 of a leap year before")
        << "Feb 29 10:00" << at(2025, 1, 10) << at(2024, 2, 29, 10);

    // Dash form is month-day-year: 10:12PM gives 22:12, 12:05AM gives 00:05, 12:00PM stays 12:00;
    // two-digit years 25 and 99 become 2025 and 1999, and a date in 2026 is kept though it lies
    // after now.
    QTest::newRow("dos afternoon") << "07-24-25  10:12PM" << july30 << at(2025, 7, 24, 22, 12);
    QTest::newRow("dos just after midnight")
        << "12-13-26 12:05AM" << july30 << at(2026, 12, 13, 0, 5);
    QTest::newRow("dos noon") << "07-24-25 12:00PM" << july30 << at(2025, 7, 24, 12);
    QTest::newRow("dos last century") << "01-02-99 11:00AM" << july30 << at(1999, 1, 2, 11);
    QTest::newRow("dos four-digit year, 24-hour clock")
        << "07-24-2025 22:12" << july30 << at(2025, 7, 24, 22, 12);

    // A default-constructed QDateTime is invalid; rows expecting it must get an invalid result
    // back.
    const QDateTime refused;
    QTest::newRow("unknown month") << "Foo 24 10:12" << july30 << refused;
    // Month names match case-sensitively.
    QTest::newRow("lower-case month is no month") << "jul 24 10:12" << july30 << refused;
    QTest::newRow("day 32") << "Jul 32 10:12" << july30 << refused;
    QTest::newRow("hour 25") << "Jul 24 25:00" << july30 << refused;
    QTest::newRow("Feb 29 falling in a common year")
        << "Feb 29 10:00" << at(2026, 1, 10) << refused;
    QTest::newRow("time missing") << "Jul 24" << july30 << refused;
    QTest::newRow("dos month 13") << "13-01-25 10:00AM" << july30 << refused;
    QTest::newRow("dos Feb 30") << "02-30-25 10:00AM" << july30 << refused;
    QTest::newRow("dos 13 PM") << "07-24-25 13:12PM" << july30 << refused;
    QTest::newRow("empty") << "" << july30 << refused;
    QTest::newRow("garbage") << "\x01\x02 nonsense" << july30 << refused;
}

void TestListingDate::readsDateTexts() {
    QFETCH(QString, text);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, expected);
    QCOMPARE(parseListingDate(text, now), expected);
}

void TestListingDate::timeZoneShift() {
    // Adds the hour count and carries into the date: 22:12 plus 3 is 01:12 the next day.
    QCOMPARE(shiftedByTimeZone(at(2025, 7, 24, 10, 12), -5), at(2025, 7, 24, 5, 12));
    QCOMPARE(shiftedByTimeZone(at(2025, 7, 24, 22, 12), 3), at(2025, 7, 25, 1, 12));
    QCOMPARE(shiftedByTimeZone(at(2025, 7, 24, 10, 12), 0), at(2025, 7, 24, 10, 12));
}

QTEST_GUILESS_MAIN(TestListingDate)
#include "test_listing_date.moc"
