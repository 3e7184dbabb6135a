// The six turnaround-time reports byte for byte over one small store: a job whose file is dated
// the day after its dictation day, one dated on that day, a document older than its start, a
// 12/31 job filed in January, a 02/29 job in a year without one, a job number that is no date,
// a short name, and a job without a document; the same report in another time zone; the list's sort
// state kept; and the reports that cannot be finished.

#include "core/jobs/job_list_commands.h"
#include "core/reports/turnaround_report.h"
#include "core/reports/turnaround_time.h"
#include "custom_report_store.h"
#include "support/file_bytes.h"

#include <QStandardPaths>
#include <QTest>
#include <ctime>

using namespace pv;
using namespace pv::test;

namespace {

QDateTime at(int year, int month, int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

QStringList header(const QString& medRecNo) {
    return headerValues("Northside Clinic", "Discharge Summary", "Ivo", "Brandt", medRecNo);
}

// Created times are local, like the file dates; the .docx stores them in UTC.
QList<StoredJob> jobs() {
    const QStringList body = {"Report."};
    return {
        // Filed 07/25 10:00: starts 07/24 23:59:59; 9 h and 1 s later is 09:00.
        {"D_07240011_100210045101.wav", 1, 600, at(2026, 7, 25, 10, 0), header("MR-11"), body,
         at(2026, 7, 25, 9, 0)},
        // Filed 07/24 09:00: starts then; 73 minutes, not 72.
        {"D_07240012_100220045101.wav", 1, 1200, at(2026, 7, 24, 9, 0), header("  MR-12  "), body,
         at(2026, 7, 24, 10, 13)},
        // The document is an hour older than the file: -01:00, not -00:59.
        {"D_07250013_100210045102.dss", 2, 1020, at(2026, 7, 25, 8, 0), header("MR-13"), body,
         at(2026, 7, 25, 7, 0)},
        // 12/31 filed 01/02: the day end takes the file's year, so the file date is earlier.
        {"D_12310014_100220045203.wav", 3, 300, at(2026, 1, 2, 8, 0), header("MR-14"), body,
         at(2026, 1, 2, 10, 30)},
        // 02/29 in 2026 is no date: starts at the file date; 60.5 minutes print 01:00.
        {"D_02290015_100210045203.wav", 3, 60, at(2026, 3, 1, 10, 0), header("MR-15"), body,
         at(2026, 3, 1, 11, 0, 30)},
        // No document: left out of every count.
        {"D_07260016_100210045101.wav", 1, 6000, at(2026, 7, 26, 8, 0), header("MR-16")},
        // "AB" is no month: starts at the file date. An unknown transcriptionist shows its code.
        {"D_AB240017_100220045301.wav",
         2,
         120,
         at(2026, 7, 26, 12, 0),
         {},
         body,
         at(2026, 7, 26, 12, 45)},
        // Too short for its fields: no document of it is ever found, so it is left out.
        {"D_9.wav", 2, 60, at(2026, 7, 26, 13, 0), {}, body, at(2026, 7, 26, 13, 5)},
    };
}

struct Rig : CustomReportStore {
    Rig() {
        for (const StoredJob& job : jobs())
            QVERIFY(add(job));
        load();
    }

    QStringList captions() const {
        QStringList names;
        for (int row = 0; row < list.count(); ++row)
            names << list.caption(row);
        return names;
    }
};

// Switches the process's local time zone for one scope.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const QByteArray& zone) : m_old(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope() {
        qputenv("TZ", m_old);
        tzset();
    }

private:
    QByteArray m_old;
};

} // namespace

class TestTurnaroundReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void turnaroundStart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDateTime>("fileDate");
        QTest::addColumn<QDateTime>("start");
        const QDateTime july25 = at(2026, 7, 25, 10, 0);
        QTest::newRow("filed the next day: the day end")
            << "D_07240011_100210045101.wav" << july25 << at(2026, 7, 24, 23, 59, 59);
        QTest::newRow("filed that day: the file date")
            << "D_07240011_100210045101.wav" << at(2026, 7, 24, 9, 0) << at(2026, 7, 24, 9, 0);
        QTest::newRow("12/31 filed 01/02: the file's year makes it later")
            << "D_12310014_100220045203.wav" << at(2026, 1, 2, 8, 0) << at(2026, 1, 2, 8, 0);
        QTest::newRow("02/29 in a leap year")
            << "D_02290015_1.wav" << at(2028, 3, 1, 10, 0) << at(2028, 2, 29, 23, 59, 59);
        QTest::newRow("02/29 in another year: no day end")
            << "D_02290015_1.wav" << at(2026, 3, 1, 10, 0) << at(2026, 3, 1, 10, 0);
        QTest::newRow("month 13") << "D_13010015_1.wav" << july25 << july25;
        QTest::newRow("letters") << "D_AB240015_1.wav" << july25 << july25;
        QTest::newRow("a sign") << "D_+7240015_1.wav" << july25 << july25;
        QTest::newRow("too short") << "D_072.wav" << july25 << july25;
    }

    void turnaroundStart() {
        QFETCH(QString, name);
        QFETCH(QDateTime, fileDate);
        QFETCH(QDateTime, start);
        QCOMPARE(pv::turnaroundStart(name, fileDate), start);
    }

    void formats_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("dates");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1 transcriptionist summary")
            << 1 << true << QByteArray("UTC") << "turnaround_1.txt";
        QTest::newRow("2 transcriptionist detail")
            << 2 << true << QByteArray("UTC") << "turnaround_2.txt";
        QTest::newRow("3 dictator summary")
            << 3 << false << QByteArray("UTC") << "turnaround_3.txt";
        QTest::newRow("4 dictator detail") << 4 << false << QByteArray("UTC") << "turnaround_4.txt";
        QTest::newRow("5 job type summary")
            << 5 << false << QByteArray("UTC") << "turnaround_5.txt";
        QTest::newRow("6 job type detail") << 6 << false << QByteArray("UTC") << "turnaround_6.txt";
        // The documents' UTC creation times turn into local time: the same turnarounds.
        QTest::newRow("2 in New York")
            << 2 << true << QByteArray("America/New_York") << "turnaround_2.txt";
        QTest::newRow("2 in Auckland")
            << 2 << true << QByteArray("Pacific/Auckland") << "turnaround_2.txt";
    }

    // The list is sorted by the report's column while it runs and back afterwards.
    void formats() {
        QFETCH(int, format);
        QFETCH(bool, dates);
        QFETCH(QByteArray, zone);
        QFETCH(QString, expected);
        const TimeZoneScope timeZone(zone);
        Rig rig;
        const QStringList order = rig.captions();
        CustomReportForm form;
        form.format = CustomReportFormat(format);
        if (dates) {
            form.from = at(2025, 12, 1, 0, 0);
            form.to = at(2026, 7, 31, 23, 59, 59);
        }
        WriteTurnaroundReport(rig.context(), form);
        QCOMPARE(rig.report(), expectedCustomReport(rig.report(), expected));
        QVERIFY2(rig.ui.messages.isEmpty(), qPrintable(rig.ui.messageTexts().join('\n')));
        QCOMPARE(rig.ui.opened, QStringList{rig.path("report1.txt")});
        QCOMPARE(rig.list.sortColumn(), int(ColDateModified));
        QVERIFY(!rig.list.sortAscending());
        QCOMPARE(rig.captions(), order);
    }

    // Nothing passes: the headings alone.
    void noJobs() {
        Rig rig;
        CustomReportForm form;
        form.format = CustomReportFormat::TranscriptionistDetail;
        form.account = "nobody";
        WriteTurnaroundReport(rig.context(), form);
        QCOMPARE(rig.report(), expectedCustomReport(rig.report(), "turnaround_none.txt"));
    }

    // Cancel as Dana Keyworth's second job is announced: the short name before it is not
    // counted, the unknown transcriptionist's job and her first are grouped and totalled.
    void cancel() {
        Rig rig;
        SortList(rig.list, false, ColTranscriptionist);
        CustomReportForm form;
        form.format = CustomReportFormat::TranscriptionistSummary;
        const QString cancelled = "Getting info for D_07240012_100220045101.wav";
        rig.ui.onProcessEvents = [&] {
            if (!rig.ui.busyLines.isEmpty() && rig.ui.busyLines.last() == cancelled)
                rig.busyCancel = true;
        };
        WriteTurnaroundReport(rig.context(), form);
        QVERIFY2(rig.report().endsWith("00453    00453                                      1    "
                                       "          2.00              00:45\r\n00451    Dana "
                                       "Keyworth                              1             "
                                       "10.00              09:00\r\n\r\nTotal Jobs:  2       "
                                       "Total Length:  12 min       Avg TAT (hh:mm):  04:52 \r\n"),
                 rig.report().constData());
        QCOMPARE(rig.ui.opened, QStringList{rig.path("report1.txt")});
        QCOMPARE(rig.list.sortColumn(), int(ColTranscriptionist));
        QVERIFY(!rig.list.sortAscending());
    }

    void failures_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a document without a creation date") << "no creation date"
                                                            << "holds no creation date";
        QTest::newRow("a file date that does not read") << "file date"
                                                        << "cannot be read as a date";
    }

    // One warning naming the job; the earlier report stays, nothing opens, the list is sorted
    // back and the main window is enabled.
    void failures() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        Rig rig;
        const QString job = "D_07270017_100210045101.wav";
        StoredJob stored{job, 1, 60, at(2026, 7, 27, 8, 0), {}, {"Text."}, at(2026, 7, 27, 9, 0)};
        stored.creationDate = damage != "no creation date";
        QVERIFY(rig.add(stored));
        rig.load();
        if (damage == "file date")
            rig.list.setText(0, ColDateModified, "yesterday at noon");
        const QStringList order = rig.captions();
        QVERIFY(writeBytes(rig.path("report1.txt"), "earlier\r\n"));
        CustomReportForm form;
        form.format = CustomReportFormat::JobTypeDetail;
        WriteTurnaroundReport(rig.context(), form);
        QCOMPARE(rig.ui.messages.size(), 1);
        QCOMPARE(rig.ui.messages[0].icon, MessageIcon::Warning);
        QVERIFY2(rig.ui.messages[0].text.contains(job), qPrintable(rig.ui.messages[0].text));
        QVERIFY2(rig.ui.messages[0].text.contains(reason), qPrintable(rig.ui.messages[0].text));
        QCOMPARE(rig.report(), QByteArray("earlier\r\n"));
        QVERIFY(rig.ui.opened.isEmpty());
        QCOMPARE(rig.list.sortColumn(), int(ColDateModified));
        QVERIFY(!rig.list.sortAscending());
        // A date that does not read sorts apart from the others when the list is sorted back.
        if (damage != "file date")
            QCOMPARE(rig.captions(), order);
        QVERIFY(!rig.ui.busyVisible);
        QVERIFY(rig.ui.mainWindowEnabled);
    }
};

QTEST_GUILESS_MAIN(TestTurnaroundReport)
#include "test_turnaround_report.moc"
