// A disk that fills while a document is merged from its template or a report is written: the
// work ends with a clear error, nothing half-written stands under the document's or the report's
// name, and the same work succeeds once there is room again.

#include "core/documents/document_format.h"
#include "core/documents/document_merge.h"
#include "core/documents/zip_package.h"
#include "core/reports/custom_report_form.h"
#include "core/reports/standard_report.h"
#include "core/ui/product_texts.h"
#include "custom_report_store.h"
#include "document_fixture.h"
#include "small_file_system.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;
using namespace pv::test;

namespace {

constexpr qint64 Page = 4096;

QStringList everythingIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// A .docx template with one field and a megabyte of incompressible content (a scanned
// letterhead, say), so that copying and rewriting it take room.
bool writeLargeTemplate(const QString& path) {
    DocxContent docx;
    docx.body = paragraph(simpleField(QStringLiteral(" MERGEFIELD PatientLastName "),
                                      QStringLiteral("\u00abLast\u00bb")));
    if (!writeDocx(path, docx))
        return false;
    ZipPackage package(path, ZipPackage::Mode::Update);
    return package.write(QStringLiteral("word/media/letterhead.bin"), randomBytes(1024 * 1024)) &&
           package.commit();
}

} // namespace

class FullDiskFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void diskFillsDuringMerge_data();
    void diskFillsDuringMerge();
    void diskFillsDuringReportWrite();

private:
    QTemporaryDir m_normalDisk;
    QString m_template;
    QString m_header;
};

void FullDiskFaultsTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    m_template = m_normalDisk.filePath(QStringLiteral("Letter.docx"));
    m_header = m_normalDisk.filePath(QStringLiteral("job.hdr"));
    QVERIFY(writeLargeTemplate(m_template));
    QVERIFY(writeHeader(m_header, headerNames(), awkwardValues()));
}

void FullDiskFaultsTest::diskFillsDuringMerge_data() {
    QTest::addColumn<qint64>("roomBeyondTemplate"); // free room is the template's size plus this
    const qint64 templateSize = QFileInfo(m_template).size();
    QTest::newRow("no room for the template's copy") << 64 * 1024 - templateSize;
    QTest::newRow("no room left after the copy") << Page - 1;
    QTest::newRow("room for the copy, not for the merged package") << qint64(64 * 1024);
}

// The template and the header lie on a normal disk, the documents folder on the small one.
void FullDiskFaultsTest::diskFillsDuringMerge() {
    QFETCH(qint64, roomBeyondTemplate);
    SmallFileSystem disk(8 * 1024 * 1024);
    if (!disk.available())
        QSKIP(qPrintable(disk.why()));
    const QString documents = QDir(disk.path()).filePath(QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(documents));
    const MergeRequest request{
        m_template, m_header, QDir(documents).filePath(QStringLiteral("U letter.docx")), {}};
    const qint64 room = (QFileInfo(m_template).size() + roomBeyondTemplate) / Page * Page;
    QVERIFY(disk.fillLeaving(room));
    QStringList log;
    const auto logLine = [&log](const QString& line) { log << line; };

    const DocumentOutcome failed =
        mergeNativeDocument(request, QDateTime::currentDateTimeUtc(), logLine);

    QVERIFY(!failed.ok());
    QVERIFY2(failed.error.contains(QStringLiteral("No space left on device")),
             qPrintable(failed.error));
    QVERIFY2(failed.error.contains(QDir::toNativeSeparators(request.documentPath)),
             qPrintable(failed.error));
    QCOMPARE(everythingIn(documents), QStringList{});

    disk.unfill();
    const DocumentOutcome merged =
        mergeNativeDocument(request, QDateTime::currentDateTimeUtc(), logLine);
    QVERIFY2(merged.ok(), qPrintable(merged.error));
    QVERIFY(looksComplete(request.documentPath, DocumentFormat::Docx));
    QCOMPARE(everythingIn(documents), QStringList{QStringLiteral("U letter.docx")});
}

// The disk fills while a custom report is written: the earlier report stays as it was, no
// temporary file is left, the user is told why, and the report is written once there is room.
void FullDiskFaultsTest::diskFillsDuringReportWrite() {
    SmallFileSystem disk(8 * 1024 * 1024);
    if (!disk.available())
        QSKIP(qPrintable(disk.why()));
    const auto store = makeUnder<CustomReportStore>(disk.path());
    // A report smaller than the file's write buffer, which is emptied only as it is put in place.
    for (int number = 1; number <= 150; ++number) {
        StoredJob job;
        job.name = QStringLiteral("D_0724%1_100210045101.wav").arg(number, 4, 10, QChar(u'0'));
        job.kilobytes = 1;
        job.modified = QDateTime(QDate(2026, 7, 24), QTime(9, 0));
        job.header = headerValues("Northside Clinic", "Discharge Summary", "Ivo", "Brandt");
        QVERIFY(store->add(job));
    }
    store->load();
    WriteStandardReport(store->context(), CustomReportForm());
    const QByteArray whole = store->report();
    QVERIFY2(whole.size() > 3 * Page && whole.size() < 16 * 1024,
             qPrintable(QString::number(whole.size())));
    const QByteArray earlier = "an earlier report\r\n";
    QVERIFY(writeBytes(store->path(QStringLiteral("report1.txt")), earlier));
    const QStringList before = everythingIn(store->data.path());
    QVERIFY(disk.fillLeaving(2 * Page));
    store->ui.messages.clear();
    store->ui.opened.clear();

    WriteStandardReport(store->context(), CustomReportForm());

    QCOMPARE(store->report(), earlier);
    QCOMPARE(everythingIn(store->data.path()), before);
    QCOMPARE(store->ui.messages.size(), 1);
    QCOMPARE(store->ui.messages[0].title, QStringLiteral("Error2"));
    QVERIFY2(store->ui.messages[0].text.contains(QStringLiteral("No space left on device")),
             qPrintable(store->ui.messages[0].text));
    QVERIFY(store->ui.opened.isEmpty());

    disk.unfill();
    store->ui.messages.clear();
    WriteStandardReport(store->context(), CustomReportForm());
    QCOMPARE(store->report(), whole);
    QCOMPARE(store->ui.messages.size(), 0);
    QCOMPARE(store->ui.opened.size(), 1);
}

QTEST_GUILESS_MAIN(FullDiskFaultsTest)
#include "test_full_disk_faults.moc"
