// The attachments window with the real word processor and print service: Edit opens a document
// in LibreOffice Writer on a virtual display (its lock file appears and the window's hint
// returns), Print sends a merged document to the printer as a PDF holding the patient's name.
#include "attachment_fixture.h"
#include "core/documents/attachment_commands.h"
#include "core/documents/document_merge.h"
#include "core/documents/libreoffice_writer.h"
#include "core/jobs/office_lock.h"
#include "document_fixture.h"
#include "gui/documents/attachments_form.h"
#include "print_service.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

using namespace pv;
using namespace pv::test;

class TestAttachmentsOffice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void editOpensTheDocument();
    void printSendsItToThePrinter();

private:
    // Holds the private home, the merged header and the word processor's working folder; it is
    // removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // The Xvfb process that startVirtualDisplay starts; cleanupTestCase stops it after every test
    // has run.
    QProcess m_display;
    QString m_home;
    QString m_document;
    std::unique_ptr<AttachmentFixture> m_f;
    std::unique_ptr<LibreOfficeWriter> m_writer;
    std::unique_ptr<TfrmAttachments> m_window;
};

namespace {
const QString Document = QStringLiteral("U 07240015_100210045107 O'Brien, Zoe.docx");
} // namespace

void TestAttachmentsOffice::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // Each pair names a program and the package that provides it; a non-empty result lists what is
    // missing and fails the run.
    const QString missing = missingPrograms({{"soffice", "libreoffice-writer"},
                                             {"Xvfb", "xvfb"},
                                             {"lp", "cups-client"},
                                             {"pdftotext", "poppler-utils"}});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY2(startVirtualDisplay(m_display), "Xvfb did not start");
    // The editor runs on the user's own profile: here a home of the test's own.
    m_home = m_dir.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(m_home));
    // Pointing HOME and XDG_CONFIG_HOME into the temporary folder keeps the word processor's
    // profile and lock files there, and cleanup uses the same home to find its processes.
    qputenv("HOME", m_home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home + QStringLiteral("/.config")).toLocal8Bit());
}

void TestAttachmentsOffice::init() {
    m_f = std::make_unique<AttachmentFixture>();
    const QString header = m_dir.filePath(QStringLiteral("job.hdr"));
    // The header is filled with awkward values and merged into the shipped template, producing the
    // document the tests edit and print.
    QVERIFY(writeHeader(header, headerNames(), awkwardValues()));
    m_document = m_f->documents(Document);
    QVERIFY(
        mergeNativeDocument(
            {QStringLiteral(SHIPPED_TEMPLATES "/Discharge Summary.docx"), header, m_document, {}},
            QDateTime::currentDateTimeUtc(), {})
            .ok());
    m_writer = std::make_unique<LibreOfficeWriter>(m_f->settings, nullptr,
                                                   m_dir.filePath(QStringLiteral("office")));
    AttachmentsServices services{*m_f->store,
                                 m_f->settings,
                                 m_f->job->textEditorIni,
                                 [this]() -> WordProcessor& { return *m_writer; },
                                 nullptr,
                                 {},
                                 {},
                                 {}};
    m_window = std::make_unique<TfrmAttachments>(std::move(services));
    m_window->openForJob(0);
    m_window->show();
    // Selecting the first row gives Edit and Print a document to act on.
    m_window->ListView1->setCurrentItem(m_window->ListView1->topLevelItem(0));
}

void TestAttachmentsOffice::cleanup() {
    // Office processes are killed first, so they do not hold the document while the window and
    // fixture are destroyed.
    killOfficeProcesses(m_home);
    m_window.reset();
    m_writer.reset();
    m_f.reset();
}

void TestAttachmentsOffice::cleanupTestCase() {
    m_display.terminate();
    m_display.waitForFinished(10000);
}

void TestAttachmentsOffice::editOpensTheDocument() {
    m_window->mnuEdit->trigger();
    QCOMPARE(m_window->statusText(), openingWordProcessorText());
    // The lock file shows that Writer really opened the document; the first start of a fresh
    // profile can be slow, hence the two-minute limit.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(officeLockPath(m_document)), 120000);
    // The hint comes back only once the writer reports this document opened.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->statusText(), dragAndDropHint(), 20000);
    QVERIFY(m_f->ui.messages.isEmpty());
}

void TestAttachmentsOffice::printSendsItToThePrinter() {
    PrintService service;
    QString error;
    QVERIFY2(service.start(true, &error), qPrintable(error));
    // CUPS_SERVER points the print commands at the test's own print service rather than a system
    // printer.
    qputenv("CUPS_SERVER", service.socket().toLocal8Bit());
    m_window->mnuPrint->trigger();
    QVERIFY2(m_f->ui.messages.isEmpty(), qPrintable(m_f->ui.messageTexts().join('\n')));
    const QString status = m_window->statusText();
    QVERIFY2(status.startsWith("Printed " + Document + " on Office as job Office-"),
             qPrintable(status));
    // The job id is the last space-separated word of the status, for example "Office-3" from "...
    // as job Office-3".
    const QString jobId = status.section(' ', -1);
    QTRY_VERIFY_WITH_TIMEOUT(!service.jobFile(jobId).isEmpty(), 60000);
    QProcess text;
    // The "-" argument makes pdftotext write the text to standard output, which is read once it
    // finishes.
    text.start("pdftotext", {service.jobFile(jobId), "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // The fourth awkward value was written into the header, so finding it in the printed text
    // shows the merge reached the printer.
    QVERIFY2(printed.contains(awkwardValues().at(3)), qPrintable(printed));
}

QTEST_MAIN(TestAttachmentsOffice)
#include "test_attachments_office.moc"
