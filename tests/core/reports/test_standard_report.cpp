// The custom report's criteria and its "Standard" format on a data folder built here and read by
// the real local scan: which jobs each criterion takes, both headings byte for byte, the
// statistics with LibreOffice and without it, Cancel, a damaged document, and a report that
// cannot be written.

#include "core/documents/word_processor_texts.h"
#include "core/reports/standard_report.h"
#include "custom_report_store.h"
#include "support/file_bytes.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <unistd.h>

using namespace pv;
using namespace pv::test;

namespace {

QDateTime at(int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second));
}

const QDateTime Created(QDate(2026, 7, 28), QTime(9, 30), Qt::UTC);

// A long first paragraph that wraps, and enough short ones for a second page.
QStringList longDocument() {
    QStringList words;
    for (int i = 0; i < 80; ++i)
        words << QStringLiteral("word%1").arg(i);
    QStringList paragraphs{words.join(u' ')};
    for (int i = 0; i < 50; ++i)
        paragraphs << QStringLiteral("Line %1 of the findings.").arg(i);
    return paragraphs;
}

// Six jobs around the edges of the criteria: an account that begins with "North" and one that
// only holds it, a job of type10, dates on both sides of a day's bounds, an empty last name,
// accented names and a name too short for its fields.
const QList<StoredJob> Jobs = {
    {"D_07240001_100210045101.wav",
     1,
     600,
     at(7, 24, 0, 0, 0),
     headerValues("Northside Clinic", "Discharge Summary", "Ivo", "Brandt", "MR100", "PN-1",
                  "Dr. Elin Farrow", "Dr. Tomas Quill", "Ward 3", "Bed 7", "DK"),
     {"Patient is seen today.", "Blood pressure is well controlled."},
     Created},
    {"D_07240002_100220045103.wav", 10, 1800, at(7, 25, 23, 59, 59),
     headerValues("Harbor Northside", "Consult Note", "Lena", "", "MR200", "PN-2",
                  "Dr. Tomas Quill", "Dr. Elin Farrow", "", "", "RH")},
    {"C_07260003_100210045207.dss",
     2,
     1020,
     at(7, 26, 12, 30, 0),
     headerValues("north clinic", "Discharge Summary", "Otto", "  Weller  ", "MR300", "PN-3",
                  "Dr. Elin Farrow", "", "Ward 4", "", "DK"),
     {"Urgent consult."},
     Created},
    {"N_07230004_100220000012.mp3", 1, 3500, at(7, 23, 23, 59, 59),
     headerValues("Northside Clinic", "Operative Note", "Nils", "Horn", "MR400", "PN-4",
                  "Dr. Tomas Quill")},
    {"U_07270005_100210045112.vox", 3, 180, at(7, 27, 0, 0, 0)},
    {QString::fromUtf8("D_07240006_10021Zoë  07.wav"), 1, 61, at(7, 24, 15, 4, 5),
     headerValues("Northside Clinic", "Discharge Summary", QString::fromUtf8("Zoë"),
                  QString::fromUtf8("Ünal-Øster"), "MR600"),
     longDocument(), Created},
    {"D_9999.wav", 1, 2, at(7, 22, 8, 0, 0)},
};

QString cut(const QString& name) {
    return name.left(20);
}

struct Rig : CustomReportStore {
    Rig() {
        for (const StoredJob& job : Jobs)
            QVERIFY(add(job));
        load();
        QCOMPARE(list.count(), Jobs.size());
    }
};

} // namespace

Q_DECLARE_METATYPE(CustomReportForm)

class TestStandardReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void criteria_data() {
        QTest::addColumn<CustomReportForm>("form");
        QTest::addColumn<QList<int>>("jobs"); // indexes into Jobs, in the list's order
        // The list stands as the scan sorts it: newest file date first.
        const QList<int> all = {4, 2, 1, 5, 0, 3, 6};
        const auto form = [](auto change) {
            CustomReportForm f;
            change(f);
            return f;
        };
        QTest::newRow("no criterion") << CustomReportForm() << all;
        QTest::newRow("the blank list entry") << form([](auto& f) {
            f.account = " ";
            f.reportType = " ";
            f.dictatingPhysician = " ";
        }) << all;
        QTest::newRow("account: begins with, any case; not inside")
            << form([](auto& f) { f.account = "  NORTH"; }) << QList<int>{2, 5, 0, 3};
        QTest::newRow("account cut to 40 characters before the test")
            << form([](auto& f) { f.account = "Northside Clinic" + QString(24, u' ') + "xyz"; })
            << QList<int>{5, 0, 3};
        QTest::newRow("report type from the template list, extension dropped")
            << form([](auto& f) { f.reportType = "Discharge Summary.docx"; })
            << QList<int>{2, 5, 0};
        QTest::newRow("patient names") << form([](auto& f) {
            f.patientFirstName = "i";
            f.patientLastName = "BRA";
        }) << QList<int>{0};
        QTest::newRow("a last name's blanks stay in the row value")
            << form([](auto& f) { f.patientLastName = "weller"; }) << QList<int>{};
        QTest::newRow("record and patient numbers") << form([](auto& f) {
            f.medRecNo = "mr";
            f.patientNo = "pn-2";
        }) << QList<int>{1};
        QTest::newRow("physicians") << form([](auto& f) {
            f.dictatingPhysician = "dr. elin";
            f.attendingPhysician = "Dr. T";
        }) << QList<int>{0};
        QTest::newRow("free fields and initials") << form([](auto& f) {
            f.miscField1 = "ward";
            f.miscField2 = "";
            f.transInitials = "dk";
        }) << QList<int>{2, 0};
        QTest::newRow("job type type1 takes type10")
            << form([](auto& f) { f.jobType = "type1"; }) << QList<int>{1, 5, 0, 3, 6};
        QTest::newRow("file name anywhere, any case")
            << form([](auto& f) { f.fileName = "0045101.WAV"; }) << QList<int>{0};
        QTest::newRow("from: 00:00:00 of its day is in")
            << form([](auto& f) { f.from = at(7, 24, 0, 0, 0); }) << QList<int>{4, 2, 1, 5, 0};
        QTest::newRow("to: 23:59:59 of its day is in")
            << form([](auto& f) { f.to = at(7, 25, 23, 59, 59); }) << QList<int>{1, 5, 0, 3, 6};
        QTest::newRow("from after to: none") << form([](auto& f) {
            f.from = at(7, 26, 0, 0, 0);
            f.to = at(7, 24, 23, 59, 59);
        }) << QList<int>{};
    }

    void criteria() {
        QFETCH(CustomReportForm, form);
        QFETCH(QList<int>, jobs);
        Rig rig;
        WriteStandardReport(rig.context(), form);
        QStringList expected;
        for (const int job : jobs)
            expected << cut(Jobs[job].name).trimmed();
        QCOMPARE(rig.reportedNames(), expected);
        QVERIFY(
            rig.report().contains(QStringLiteral("Total Jobs:  %1 ").arg(jobs.size()).toUtf8()));
        QVERIFY(rig.ui.messages.isEmpty());
        QCOMPARE(rig.ui.opened, QStringList{rig.path("report1.txt")});
    }

    void headings_data() {
        QTest::addColumn<bool>("dates");
        QTest::addColumn<QString>("expected");
        QTest::newRow("without dates") << false << "standard.txt";
        QTest::newRow("with both dates") << true << "standard_dates.txt";
    }

    // The busy window shows a line per job and goes; the main window comes back.
    void headings() {
        QFETCH(bool, dates);
        QFETCH(QString, expected);
        Rig rig;
        CustomReportForm form;
        if (dates) {
            form.from = at(7, 24, 0, 0, 0);
            form.to = at(7, 26, 23, 59, 59);
        }
        WriteStandardReport(rig.context(), form);
        QCOMPARE(rig.report(), expectedCustomReport(rig.report(), expected));
        QCOMPARE(rig.ui.busyShownCount, 1);
        QVERIFY(!rig.ui.busyVisible);
        QVERIFY(rig.ui.mainWindowEnabled);
        QStringList announced;
        for (const QString& line : rig.ui.busyLines)
            announced << cut(line.mid(QString("Getting info for ").size())).trimmed();
        QCOMPARE(announced, rig.reportedNames());
        QCOMPARE(int(QFile::permissions(rig.path("report1.txt")) & 0x7077), 0x6000);
    }

    // One LibreOffice start lays out every document: pages and lines are real; a job without
    // a document counts 0; characters with spaces when asked.
    void statisticsWithTheWordProcessor() {
        Rig rig;
        CustomReportForm form;
        form.wordStats = true;
        form.incSpaces = true;
        WriteStandardReport(rig.context(), form);
        QCOMPARE(rig.report(), expectedCustomReport(rig.report(), "standard_statistics.txt"));
        QVERIFY2(rig.ui.messages.isEmpty(), qPrintable(rig.ui.messageTexts().join('\n')));
        QCOMPARE(rig.ui.opened, QStringList{rig.path("report1.txt")});
    }

    // Without LibreOffice the counts read from the .docx itself are there, pages and lines are
    // 0, and one message after the report says so; the file keeps its layout.
    void statisticsWithoutTheWordProcessor() {
        Rig rig;
        rig.settings.WordProcessor = rig.path("no-office/soffice");
        CustomReportForm form;
        form.wordStats = true;
        WriteStandardReport(rig.context(), form);
        QCOMPARE(rig.report(),
                 expectedCustomReport(rig.report(), "standard_statistics_native.txt"));
        QCOMPARE(rig.ui.opened, QStringList{rig.path("report1.txt")});
        QCOMPARE(rig.ui.messages.size(), 1);
        const RecordedMessage note = rig.ui.messages.first();
        QCOMPARE(note.title, QString("Parlevox"));
        QCOMPARE(note.icon, MessageIcon::Information);
        QVERIFY2(note.text.startsWith("The report shows 0 for the pages and lines of 3 jobs"),
                 qPrintable(note.text));
        QVERIFY(note.text.contains(wordProcessorMissingText(rig.settings.WordProcessor)));
        QVERIFY(note.text.contains("libreoffice-writer"));
    }

    // What the report says while it reads, and its message after, name the count in words
    // that fit it, and the word processor's package once.
    void statisticsWithoutTheWordProcessorInWords_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("shows");
        QTest::newRow("three jobs") << ""
                                    << "Reading the statistics of 3 documents ..."
                                    << "The report shows 0 for the pages and lines of 3 jobs:";
        QTest::newRow("one job") << "north c"
                                 << "Reading the statistics of 1 document ..."
                                 << "The report shows 0 for the pages and lines of 1 job:";
    }
    void statisticsWithoutTheWordProcessorInWords() {
        QFETCH(QString, account);
        QFETCH(QString, reading);
        QFETCH(QString, shows);
        Rig rig;
        rig.settings.WordProcessor = rig.path("no-office/soffice");
        CustomReportForm form;
        form.wordStats = true;
        form.account = account;
        WriteStandardReport(rig.context(), form);
        QVERIFY2(rig.ui.busyLines.contains(reading), qPrintable(rig.ui.busyLines.join('\n')));
        QCOMPARE(rig.ui.messages.size(), 1);
        const QString note = rig.ui.messages.first().text;
        QVERIFY2(note.startsWith(shows), qPrintable(note));
        QVERIFY2(note.count("Debian package " + WordProcessorPackage) == 1, qPrintable(note));
    }

    // Cancel pressed as the third job is announced: two jobs, their totals, the report opened.
    void cancelOnTheThirdRow() {
        Rig rig;
        const QString third = "Getting info for " + rig.list.caption(2);
        rig.ui.onProcessEvents = [&] {
            if (!rig.ui.busyLines.isEmpty() && rig.ui.busyLines.last() == third)
                rig.busyCancel = true;
        };
        WriteStandardReport(rig.context(), CustomReportForm());
        QCOMPARE(rig.reportedNames(), (QStringList{cut(Jobs[4].name), cut(Jobs[2].name)}));
        QVERIFY(rig.report().endsWith("Total Jobs:  2       Total Length:  11 min\r\n"));
        QCOMPARE(rig.ui.opened, QStringList{rig.path("report1.txt")});
        QVERIFY(!rig.ui.busyVisible);
        QVERIFY(rig.ui.mainWindowEnabled);
    }

    // A document that is no package: one warning naming the job, the earlier report stays,
    // nothing opens, and the main window is back.
    void damagedDocument() {
        Rig rig;
        StoredJob damaged{"D_07290007_100210045101.wav", 1, 60, at(7, 29, 8, 0, 0)};
        damaged.documentBytes = "PK\x03\x04 this is no zip archive";
        QVERIFY(rig.add(damaged));
        rig.load();
        QVERIFY(writeBytes(rig.path("report1.txt"), "earlier\r\n"));
        CustomReportForm form;
        form.wordStats = true;
        WriteStandardReport(rig.context(), form);
        QCOMPARE(rig.ui.messages.size(), 1);
        QCOMPARE(rig.ui.messages[0].icon, MessageIcon::Warning);
        QVERIFY2(rig.ui.messages[0].text.contains(damaged.name),
                 qPrintable(rig.ui.messages[0].text));
        QCOMPARE(rig.report(), QByteArray("earlier\r\n"));
        QCOMPARE(QDir(rig.data.path()).entryList(QDir::Files), QStringList{"report1.txt"});
        QVERIFY(rig.ui.opened.isEmpty());
        QVERIFY(!rig.ui.busyVisible);
        QVERIFY(rig.ui.mainWindowEnabled);
    }

    void reportCannotBeWritten_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder under the report's name") << true;
        QTest::newRow("a read-only report") << false;
    }

    void reportCannotBeWritten() {
        QFETCH(bool, folder);
        if (!folder && geteuid() == 0)
            QSKIP("the super-user may write any file");
        Rig rig;
        if (folder) {
            QVERIFY(QDir().mkpath(rig.path("report1.txt")));
        } else {
            QVERIFY(writeBytes(rig.path("report1.txt"), "earlier\r\n"));
            QVERIFY(QFile::setPermissions(rig.path("report1.txt"), QFile::ReadOwner));
        }
        WriteStandardReport(rig.context(), CustomReportForm());
        QCOMPARE(rig.ui.messages.size(), 1);
        QCOMPARE(rig.ui.messages[0].title, QString("Error2"));
        QCOMPARE(rig.ui.messages[0].text, QString("Error opening file"));
        QCOMPARE(rig.ui.busyShownCount, 0);
        QVERIFY(rig.ui.opened.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStandardReport)
#include "test_standard_report.moc"
