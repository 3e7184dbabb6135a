// printf-style report lines: cuts and padding by characters, numbers, and formats or fields
// that do not fit each other; centred titles, hours and minutes, numbers with thousands.

#include "core/jobs/display_format.h"
#include "core/reports/report_format.h"

#include <QTest>

using namespace pv;

// Table-driven Qt tests: each *_data slot fills named columns and rows, and the slot of the same
// name fetches one row at a time and compares the result of a single call with the expected text.
class TestReportFormat : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a printf-like format with its fields and the exact line it must give.
    // Precision acts as a cut and width as padding, and both are counted in characters.
    void lines_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QList<ReportField>>("fields");
        QTest::addColumn<QString>("line");
        using Fields = QList<ReportField>;
        QTest::newRow("left-justified, cut and padded")
            << "[%-5.5s][%-5.5s]" << Fields{"abcdefgh", "ab"} << "[abcde][ab   ]";
        QTest::newRow("right-justified")
            << "[%8.8s][%3s]" << Fields{"600KB", "12345"} << "[   600KB][12345]";
        QTest::newRow("one character of an empty text is a blank")
            << "[%-1.1s]" << Fields{""} << "[ ]";
        QTest::newRow("widths count characters, not bytes")
            << "[%-6.6s][%4.2s]" << Fields{QString::fromUtf8("Zoë Ünal"), QString::fromUtf8("éé")}
            << QString::fromUtf8("[Zoë Ün][  éé]");
        // The emoji takes two UTF-16 units, so a cut of two units would keep a and only half of
        // the pair. The expected line keeps the whole emoji as the second character.
        QTest::newRow("a cut never splits a character outside the basic plane")
            << "[%-2.2s]" << Fields{QString::fromUtf8("a\U0001F600b")}
            << QString::fromUtf8("[a\U0001F600]");
        // %05d with -42 puts the sign before the zeros, giving -0042 in five places, and %.2i pads
        // 2 to 02.
        QTest::newRow("whole numbers")
            << "%i|%6i|%-6i|%3ld|%.2i:%.2i|%05d" << Fields{7, 42, 42, qint64(123456), 2, 5, -42}
            << "7|    42|42    |123456|02:05|-0042";
        // A text read as a number ignores the blanks around it, so " 34 " gives 34, and a text
        // with no number gives 0.
        QTest::newRow("a number for a text, a text for a number")
            << "%s %i %i" << Fields{12, " 34 ", "abc"} << "12 34 0";
        QTest::newRow("percent sign and text around")
            << "100%% of %s min " << Fields{"1,234"} << "100% of 1,234 min ";
        // Fields past the end count as empty: %5s then pads nothing to five blanks and %i gives 0.
        QTest::newRow("missing fields are empty, extra ones ignored")
            << "%s|%5s|%i" << Fields{"a"} << "a|     |0";
        QTest::newRow("a field is inserted once, never read as a format")
            << "%s %s" << Fields{"%s%i", "x"} << "%s%i x";
        QTest::newRow("no conversion: copied as it stands")
            << "50% off %q and %" << Fields{} << "50% off %q and %";
    }

    void lines() {
        QFETCH(QString, format);
        QFETCH(QList<ReportField>, fields);
        QFETCH(QString, line);
        QCOMPARE(formatReportLine(format, fields), line);
    }

    // The rows fit a line width of 90: (90 - 13) / 2 = 38.5 gives 38 blanks, and from 89
    // characters up the result of none is raised to one blank.
    void centeredLines_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("blanks");
        QTest::newRow("13") << 13 << 38;
        QTest::newRow("89: half a blank is none, but one stays") << 89 << 1;
        QTest::newRow("90") << 90 << 1;
        QTest::newRow("120: longer than the width") << 120 << 1;
    }

    void centeredLines() {
        QFETCH(int, length);
        QFETCH(int, blanks);
        // The text ends in é, which takes two bytes in UTF-8, so the expected blanks hold only if
        // the length counts characters.
        const QString text = QString(length - 1, u'x') + QString::fromUtf8("é");
        QCOMPARE(centeredLine(text), QString(blanks, u' ') + text);
    }

    // Fractions are cut toward zero, so -0.5 shows 00:00 with no sign and -60.5 shows -01:00.
    // Hours grow past two digits.
    void hoursAndMinutes_data() {
        QTest::addColumn<double>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "00:00";
        QTest::newRow("125") << 125.0 << "02:05";
        QTest::newRow("a hundred hours") << 6000.0 << "100:00";
        QTest::newRow("-61") << -61.0 << "-01:01";
        QTest::newRow("-0.5 is cut to 0") << -0.5 << "00:00";
        QTest::newRow("59.99 is cut to 59") << 59.99 << "00:59";
        QTest::newRow("-60.5 is cut to -60") << -60.5 << "-01:00";
    }

    void hoursAndMinutes() {
        QFETCH(double, minutes);
        QFETCH(QString, text);
        QCOMPARE(FormatMinutesHHMM(minutes), text);
    }

    // Half a unit rounds up: 1234567.5 gives 1,234,568. Larger values lose digits past the eighth,
    // so 123456789 becomes 123,456,790.
    void numbersWithThousands_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("no decimals, rounded") << 1234567.5 << 0 << "1,234,568";
        QTest::newRow("small") << 12.4 << 0 << "12";
        QTest::newRow("zero") << 0.0 << 0 << "0";
        QTest::newRow("two decimals") << 1234.567 << 2 << "1,234.57";
        QTest::newRow("two decimals of a whole number") << 16.0 << 2 << "16.00";
        QTest::newRow("eight significant digits") << 123456789.0 << 0 << "123,456,790";
        QTest::newRow("eight significant digits leave one decimal")
            << 1234567.89 << 2 << "1,234,567.90";
    }

    void numbersWithThousands() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(formatThousands(value, decimals), text);
    }
};

QTEST_GUILESS_MAIN(TestReportFormat)
#include "test_report_format.moc"
