// Printing through a private print service: the PDF that reaches the printer holds the
// document's text; a machine without a default printer or without the print commands says so,
// whatever language the print commands would answer in.
#include "core/documents/document_merge.h"
#include "core/documents/libreoffice_writer.h"
#include "core/settings/settings.h"
#include "document_fixture.h"
#include "print_service.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;
using namespace pv::test;

// Prints a merged discharge summary through printDocument against a PrintService that each test
// starts and reaches through CUPS_SERVER. initTestCase checks the programs, merges the document
// once and makes the writer whose log lines collect in m_log. The two data-driven tests run once
// as set up and once with LANG set to German. cleanup restores the LC_ALL and LANG saved in
// initTestCase after every test. One test reads the printed PDF back with pdftotext, one expects
// the exact message for a missing default printer, and one empties PATH.
class TestDocumentPrinting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void printsOnTheDefaultPrinter_data();
    void printsOnTheDefaultPrinter();
    void withoutDefaultPrinter_data();
    void withoutDefaultPrinter();
    void withoutPrintCommands();

private:
    // It is static because it only adds QTest columns and rows; both _data slots call it.
    static void languages();
    void useLanguage();

    QByteArray m_lcAll;
    QByteArray m_lang;
    QTemporaryDir m_dir;
    QString m_document;
    Settings m_settings;
    QStringList m_log;
    std::unique_ptr<LibreOfficeWriter> m_writer;
};

void TestDocumentPrinting::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // The print service names its own missing programs (cupsd) when it cannot start.
    const QString missing = missingPrograms(
        {{"soffice", "libreoffice-writer"}, {"lp", "cups-client"}, {"pdftotext", "poppler-utils"}});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    const QString header = m_dir.filePath(QStringLiteral("job.hdr"));
    QVERIFY(writeHeader(header, headerNames(), awkwardValues()));
    m_document = m_dir.filePath(QStringLiteral("U O'Brien, Zoe.docx"));
    const DocumentOutcome merged = mergeNativeDocument(
        {QStringLiteral(SHIPPED_TEMPLATES "/Discharge Summary.docx"), header, m_document, {}},
        QDateTime::currentDateTimeUtc(), {});
    QVERIFY2(merged.ok(), qPrintable(merged.error));
    m_writer = std::make_unique<LibreOfficeWriter>(
        m_settings, [this](const QString& line) { m_log.append(line); },
        QDir::home().filePath(QStringLiteral("office")));
    // These are saved once, before any test changes them, so cleanup can put them back.
    m_lcAll = qgetenv("LC_ALL");
    m_lang = qgetenv("LANG");
}

void TestDocumentPrinting::cleanup() {
    qputenv("LC_ALL", m_lcAll);
    qputenv("LANG", m_lang);
}

// The client's language, in which the print commands would answer: as the tests run (English)
// and German.
void TestDocumentPrinting::languages() {
    QTest::addColumn<QByteArray>("language");
    QTest::newRow("as set up") << QByteArray();
    QTest::newRow("German") << QByteArray("de_DE.UTF-8");
}

void TestDocumentPrinting::useLanguage() {
    QFETCH(QByteArray, language);
    if (language.isEmpty())
        return;
    // LC_ALL would override LANG, so it is removed for LANG to take effect.
    qunsetenv("LC_ALL");
    qputenv("LANG", language);
}

void TestDocumentPrinting::printsOnTheDefaultPrinter_data() {
    languages();
}

void TestDocumentPrinting::printsOnTheDefaultPrinter() {
    PrintService service;
    QString error;
    QVERIFY2(service.start(true, &error), qPrintable(error));
    useLanguage();
    // The CUPS client commands talk to the server this variable names, here the private service's
    // socket.
    qputenv("CUPS_SERVER", service.socket().toLocal8Bit());
    const PrintOutcome printed = m_writer->printDocument(m_document, {});
    QVERIFY2(printed.ok(), qPrintable(printed.error));
    QVERIFY2(printed.jobId.startsWith(QLatin1String("Office-")), qPrintable(printed.jobId));
    // The job file appears once the service has taken the job, which can lag behind printDocument
    // returning.
    QTRY_VERIFY_WITH_TIMEOUT(!service.jobFile(printed.jobId).isEmpty(), 30000);
    QProcess text;
    // The "-" argument sends the extracted text to standard output.
    text.start(QStringLiteral("pdftotext"), {service.jobFile(printed.jobId), QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString printedText = QString::fromUtf8(text.readAllStandardOutput());
    // One text comes from the merged header and one from the template, so both together show the
    // document reached the printer.
    QVERIFY2(printedText.contains(QLatin1String("O'Brien")) &&
                 printedText.contains(QLatin1String("DISCHARGE SUMMARY")),
             qPrintable(printedText));
}

void TestDocumentPrinting::withoutDefaultPrinter_data() {
    languages();
}

void TestDocumentPrinting::withoutDefaultPrinter() {
    PrintService service;
    QString error;
    // Unlike the test above, the service starts with false, so it has no default printer.
    QVERIFY2(service.start(false, &error), qPrintable(error));
    useLanguage();
    qputenv("CUPS_SERVER", service.socket().toLocal8Bit());
    // The log is cleared so the single line counted is this call's own.
    m_log.clear();
    const PrintOutcome printed = m_writer->printDocument(m_document, {});
    // The same English message is expected in both language rows.
    QCOMPARE(printed.error, QStringLiteral("Unable to print: no default printer is set up."));
    QCOMPARE(m_log.size(), 1);
}

void TestDocumentPrinting::withoutPrintCommands() {
    const QByteArray path = qgetenv("PATH");
    // This folder doesn't exist, so no program can be found.
    qputenv("PATH", m_dir.filePath(QStringLiteral("no-programs")).toLocal8Bit());
    const PrintOutcome printed = m_writer->printDocument(m_document, {});
    // PATH is restored before any check, so a failing QVERIFY can't leave it empty for later
    // tests.
    qputenv("PATH", path);
    QVERIFY(!printed.ok());
    // The error must name the package that holds the print commands.
    QVERIFY2(printed.error.contains(QLatin1String("cups-client")), qPrintable(printed.error));
}

QTEST_GUILESS_MAIN(TestDocumentPrinting)
#include "test_document_printing.moc"
