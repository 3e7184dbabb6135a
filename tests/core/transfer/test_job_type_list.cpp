/*
 * Table-driven tests for MaxJobType and walkJobTypeList, which read a job-type list such as
 * "1,3,5-8". The rows fix the parsing rules: only the first 48 characters count, a number keeps at
 * most two digits, blanks inside a number are dropped, and any other non-digit separates entries.
 * A falling range or one with a missing end lists nothing. walkJobTypeList hands each number to a
 * callback and appends " n," to a text, skipping numbers already present there; a true return from
 * the callback cancels.
 */
#include "core/transfer/job_type_list.h"

#include <QTest>

using namespace pv;

namespace {

using Numbers = QList<int>;

} // namespace

class JobTypeListTest : public QObject {
    Q_OBJECT
private slots:
    void maxJobType_data();
    void maxJobType();
    void walk_data();
    void walk();
    void walkCancelled_data();
    void walkCancelled();
};

void JobTypeListTest::maxJobType_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("floor");
    QTest::addColumn<int>("expected");
    // When every listed number is below the floor, the floor itself is returned.
    QTest::newRow("all below the floor") << "1,3,5-8" << 9 << 9;
    QTest::newRow("range end counts") << "3-15" << 9 << 15;
    QTest::newRow("third digit dropped") << "123" << 9 << 12;
    QTest::newRow("blanks inside a number") << "1 7" << 9 << 17;
    QTest::newRow("empty list") << "" << 9 << 9;
    // 46 commas plus "2" fill 47 characters and the next comma is the 48th, so "99" is never read
    // and the result is 2 against a floor of 0.
    QTest::newRow("only the first 48 characters")
        << QString(46, u',') + QStringLiteral("2,99") << 0 << 2;
}

void JobTypeListTest::maxJobType() {
    QFETCH(QString, list);
    QFETCH(int, floor);
    QFETCH(int, expected);
    QCOMPARE(MaxJobType(list, floor), expected);
}

void JobTypeListTest::walk_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("alreadyListed");
    QTest::addColumn<Numbers>("listed");
    QTest::addColumn<QString>("text");
    QTest::newRow("numbers and a range") << "1,3,5-8"
                                         << "" << Numbers{1, 3, 5, 6, 7, 8} << " 1, 3, 5, 6, 7, 8,";
    QTest::newRow("a number inside an earlier range")
        << "5-8,6"
        << "" << Numbers{5, 6, 7, 8} << " 5, 6, 7, 8,";
    QTest::newRow("a repeated number") << "4,4"
                                       << "" << Numbers{4} << " 4,";
    QTest::newRow("falling range") << "8-5"
                                   << "" << Numbers{} << "";
    QTest::newRow("range without end") << "3-"
                                       << "" << Numbers{} << "";
    QTest::newRow("range without start") << "-3"
                                         << "" << Numbers{} << "";
    QTest::newRow("third digit dropped") << "123"
                                         << "" << Numbers{12} << " 12,";
    // The 0 is not listed, and "1 0" reads as 10 because the blank inside it is dropped.
    QTest::newRow("zero and blanks") << " 0 , 1 0 "
                                     << "" << Numbers{10} << " 10,";
    QTest::newRow("any character separates") << "2;3/4"
                                             << "" << Numbers{2, 3, 4} << " 2, 3, 4,";
    // " 3," is not a substring of " 03,", so 3 is still listed; a number is only skipped when its
    // exact text is already present.
    QTest::newRow("the text is matched, not the number")
        << "3,12"
        << " 03," << Numbers{3, 12} << " 03, 3, 12,";
    // " 2," already present means 2 is neither reported to the callback nor appended again.
    QTest::newRow("a folder already in the text") << "1-3"
                                                  << " 2," << Numbers{1, 3} << " 2, 1, 3,";
    // Only the "1" of "12" falls within the first 48 characters.
    QTest::newRow("only the first 48 characters")
        << QString(47, u' ') + QStringLiteral("12") << "" << Numbers{1} << " 1,";
}

void JobTypeListTest::walk() {
    QFETCH(QString, list);
    QFETCH(QString, alreadyListed);
    QFETCH(Numbers, listed);
    QFETCH(QString, text);
    Numbers seen;
    QString connected = alreadyListed;
    // Returning false means the walk is never cancelled here.
    walkJobTypeList(list, connected, [&](int number) {
        seen << number;
        return false;
    });
    QCOMPARE(seen, listed);
    QCOMPARE(connected, text);
}

void JobTypeListTest::walkCancelled_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<Numbers>("listed");
    // Cancel is pressed while type6 is listed, and stays set.
    QTest::newRow("the rest of the range is skipped, the next entry listed")
        << "5-8,10,11" << Numbers{5, 6, 10};
    QTest::newRow("after a single number the walk ends") << "6,7-9" << Numbers{6};
    QTest::newRow("a later range lists its first folder only") << "5-6,8-9" << Numbers{5, 6, 8};
}

// Once the callback returns true it keeps doing so, as Cancel stays set. The rows show that the
// rest of the current range is dropped and a later single number is still listed. After a single
// number the walk stops, and a later range yields only its first folder.
void JobTypeListTest::walkCancelled() {
    QFETCH(QString, list);
    QFETCH(Numbers, listed);
    Numbers seen;
    bool cancelled = false;
    QString connected;
    walkJobTypeList(list, connected, [&](int number) {
        seen << number;
        // Latches: from type6 on every call reports cancelled.
        cancelled = cancelled || number == 6;
        return cancelled;
    });
    QCOMPARE(seen, listed);
}

QTEST_GUILESS_MAIN(JobTypeListTest)
#include "test_job_type_list.moc"
