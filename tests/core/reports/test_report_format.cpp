// printf-style report lines: cuts and padding by characters, numbers, and formats or fields
// that do not fit each other.

#include "core/reports/report_format.h"

#include <QTest>

using namespace pv;

class TestReportFormat : public QObject {
    Q_OBJECT

private slots:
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
        QTest::newRow("a cut never splits a character outside the basic plane")
            << "[%-2.2s]" << Fields{QString::fromUtf8("a\U0001F600b")}
            << QString::fromUtf8("[a\U0001F600]");
        QTest::newRow("whole numbers")
            << "%i|%6i|%-6i|%3ld|%.2i:%.2i|%05d" << Fields{7, 42, 42, qint64(123456), 2, 5, -42}
            << "7|    42|42    |123456|02:05|-0042";
        QTest::newRow("a number for a text, a text for a number")
            << "%s %i %i" << Fields{12, " 34 ", "abc"} << "12 34 0";
        QTest::newRow("percent sign and text around")
            << "100%% of %s min " << Fields{"1,234"} << "100% of 1,234 min ";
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
};

QTEST_GUILESS_MAIN(TestReportFormat)
#include "test_report_format.moc"
