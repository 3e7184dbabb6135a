// Statistics of many documents in one word-processor start: pages match the PDF the word
// processor makes, the other counts match counts made by hand over the body text, in every
// format; unknown stays apart from 0, and Cancel keeps what was read.
#include "core/documents/document_merge.h"
#include "core/documents/libreoffice_writer.h"
#include "core/documents/office_conversion.h"
#include "core/settings/settings.h"
#include "document_fixture.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;
using namespace pv::test;

// Compares what readStatistics returns with values fixed in initTestCase, which all three tests
// share. initTestCase writes a long .docx template and counts its paragraphs, words and characters
// while writing it. It then merges the template with a fixed creation time and converts the result
// to .odt, .doc and a PDF whose page count becomes the expected pages. everyFormatInOneStart reads
// the three formats, a missing file and a broken file in one call. withoutTheWordProcessor checks
// what stays known when soffice can't be found, and cancelKeepsWhatWasRead cancels after the first
// document.
class TestDocumentStatistics : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFormatInOneStart();
    void withoutTheWordProcessor();
    void cancelKeepsWhatWasRead();

private:
    QTemporaryDir m_dir;
    Settings m_settings;
    std::unique_ptr<LibreOfficeWriter> m_writer;
    QString m_docx;
    QString m_odt;
    QString m_doc;
    // This is set from the PDF conversion, not counted by hand.
    int m_pdfPages = 0;
    // Counted by hand over the paragraphs written.
    int m_paragraphs = 0;
    int m_words = 0;
    int m_characters = 0;
    int m_charactersWithSpaces = 0;
    // The time is fixed so the creation date read back can be compared exactly; initTestCase gives
    // it to the merge.
    const QDateTime m_created = QDateTime(QDate(2023, 11, 2), QTime(14, 30, 0), Qt::UTC);
};

void TestDocumentStatistics::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    const QString missing =
        missingPrograms({{"soffice", "libreoffice-writer"}, {"pdfinfo", "poppler-utils"}});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // Page and line counts depend on the fonts the templates name being there.
    QVERIFY2(
        QFile::exists(
            QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf")),
        "the fonts Times New Roman and Arial stand for are missing: install the Debian package "
        "fonts-liberation2 (scripts/setup)");
    m_writer = std::make_unique<LibreOfficeWriter>(m_settings, LibreOfficeWriter::Log(),
                                                   QDir::home().filePath(QStringLiteral("office")));
    // Sixty paragraphs over three pages, five empty ones, a table, and text in the page
    // header and footer that the counts leave out.
    QString body;
    for (int i = 0; i < 60; ++i) {
        QStringList words;
        // Paragraph i has 3 + i % 5 words, so 3 to 7, each unique, such as w0n0.
        for (int k = 0; k < 3 + i % 5; ++k)
            words.append(QStringLiteral("w%1n%2").arg(i).arg(k));
        // Every tenth paragraph separates its first word with a tab. For i = 0 the text is w0n0,
        // tab, w0n1 w0n2: 3 words, 12 characters, and 14 with spaces, the tab counting as one.
        const QString separator = i % 10 == 0 ? QStringLiteral("\t") : QStringLiteral(" ");
        const QString text = words.first() + separator + words.mid(1).join(u' ');
        ++m_paragraphs;
        m_words += int(words.size());
        // The character count leaves out all separators, the tab included; the count with spaces
        // is the whole text.
        m_characters += int(words.join(QString()).size());
        m_charactersWithSpaces += int(text.size());
        const QString pageBreak =
            i == 20 || i == 40 ? QStringLiteral("<w:pPr><w:pageBreakBefore/></w:pPr>") : QString();
        // Splitting at the tab puts a w:tab run between two text runs, so the document holds a
        // real tab.
        const QString runs = text.split(u'\t').join(
            QStringLiteral("</w:t></w:r><w:r><w:tab/></w:r><w:r><w:t xml:space=\"preserve\">"));
        body += QStringLiteral("<w:p>%1<w:r><w:t xml:space=\"preserve\">%2</w:t></w:r></w:p>")
                    .arg(pageBreak, runs);
        // Empty paragraphs follow i = 5, 17, 29, 41 and 53; none is added to m_paragraphs.
        if (i % 12 == 5)
            body += QStringLiteral("<w:p/>");
        if (i == 30)
            body += QStringLiteral("<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol "
                                   "w:w=\"3000\"/></w:tblGrid>"
                                   "<w:tr><w:tc>%1</w:tc><w:tc>%2</w:tc></w:tr></w:tbl>")
                        .arg(paragraph(textRun("cell one")), paragraph(textRun("cell two")));
    }
    // The two table cells, "cell one" and "cell two", add 2 paragraphs, 4 words, 14 characters and
    // 16 with spaces.
    m_paragraphs += 2;
    m_words += 4;
    m_characters += 14;
    m_charactersWithSpaces += 16;
    DocxContent docx;
    docx.body = body;
    docx.header = paragraph(textRun("Header words that are not counted"));
    docx.footer = paragraph(textRun("Footer words"));
    const QString templatePath = m_dir.filePath(QStringLiteral("long template.docx"));
    QVERIFY(writeDocx(templatePath, docx));
    // Merged, so that it carries a creation date as every document of a job does.
    const QString header = m_dir.filePath(QStringLiteral("job.hdr"));
    QVERIFY(writeHeader(header, headerNames(), awkwardValues()));
    m_docx = m_dir.filePath(QStringLiteral("Smith, John (O'Brien) #1 \u00fc.docx"));
    QVERIFY(mergeNativeDocument({templatePath, header, m_docx, {}}, m_created, {}).ok());

    // The converted files are moved out before this folder is removed at the end of initTestCase.
    QTemporaryDir scratch;
    for (const auto& [format, target] : {std::pair{DocumentFormat::Odt, &m_odt},
                                         {DocumentFormat::Doc, &m_doc},
                                         {DocumentFormat::Pdf, nullptr}}) {
        const QString folder = scratch.filePath(extensionOf(format));
        QVERIFY(QDir().mkpath(folder));
        const ConversionResult converted =
            convertDocuments(m_writer->runner(), {m_docx}, format, folder, {});
        // An empty first output means the conversion failed; the message shows the error and
        // LibreOffice's own output.
        QVERIFY2(!converted.outputs.value(0).isEmpty(),
                 qPrintable(converted.outcome.error + converted.officeOutput));
        // The PDF has no target, so only its page count is kept.
        if (!target) {
            m_pdfPages = pdfPageCount(converted.outputs[0]);
            continue;
        }
        *target = m_dir.filePath(QStringLiteral("long.") + extensionOf(format));
        // The file is renamed into m_dir so it outlives scratch.
        QVERIFY(QFile::rename(converted.outputs[0], *target));
    }
    // This confirms that the page breaks and fonts gave the expected layout.
    QCOMPARE(m_pdfPages, 3);
}

void TestDocumentStatistics::everyFormatInOneStart() {
    const QString broken = m_dir.filePath(QStringLiteral("broken.docx"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file begins with the zip signature but holds no document, so it fails as a document
    // rather than as a missing file.
    file.write("PK\x03\x04 not a document");
    file.close();
    const QStringList paths{m_docx, m_odt, m_doc, m_dir.filePath(QStringLiteral("gone.docx")),
                            broken};
    QList<qsizetype> done;
    // The callback gets each index as it is done; since their order isn't fixed, the indices are
    // sorted before comparing.
    const StatisticsRun run = m_writer->readStatistics(paths, StatisticsDepth::Layout, {},
                                                       [&](qsizetype i) { done.append(i); });
    // A missing or broken file fails only its own entry, not the whole run.
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    std::sort(done.begin(), done.end());
    QCOMPARE(done, (QList<qsizetype>{0, 1, 2, 3, 4}));
    for (qsizetype i = 0; i < 3; ++i) {
        const DocumentStatistics& statistics = run.documents[i];
        const QString name = QFileInfo(paths[i]).fileName();
        QVERIFY2(statistics.problem.isEmpty(),
                 qPrintable(name + QStringLiteral(": ") + statistics.problem));
        QCOMPARE(statistics.pages, std::optional<int>(m_pdfPages));
        // There are at least as many lines as paragraphs, since each paragraph takes one or more;
        // the exact count depends on layout.
        QVERIFY2(statistics.lines.value_or(0) >= m_paragraphs, qPrintable(name));
        QCOMPARE(statistics.paragraphs, std::optional<int>(m_paragraphs));
        QCOMPARE(statistics.words, std::optional<int>(m_words));
        QCOMPARE(statistics.characters, std::optional<int>(m_characters));
        QCOMPARE(statistics.charactersWithSpaces, std::optional<int>(m_charactersWithSpaces));
        // The date is compared in UTC, since the reader may give it in another zone.
        QVERIFY2(statistics.created && statistics.created->toUTC() == m_created,
                 qPrintable(name + QStringLiteral(": ") +
                            statistics.created.value_or(QDateTime()).toString(Qt::ISODate)));
    }
    for (qsizetype i = 3; i < 5; ++i) {
        QVERIFY2(!run.documents[i].problem.isEmpty(), qPrintable(paths[i]));
        // Failed entries leave their counts unset rather than 0.
        QVERIFY(!run.documents[i].pages && !run.documents[i].words);
    }
}

void TestDocumentStatistics::withoutTheWordProcessor() {
    Settings settings;
    settings.WordProcessor = m_dir.filePath(QStringLiteral("no/soffice"));
    LibreOfficeWriter missing(settings, {}, m_dir.filePath(QStringLiteral("office")));
    // Layout depth needs the word processor, so the run reports the missing package.
    const StatisticsRun run = missing.readStatistics({m_docx, m_doc}, StatisticsDepth::Layout, {});
    QVERIFY(run.error.contains(QLatin1String("libreoffice-writer")));
    // What can be counted without it is known; the rest is unknown, not 0.
    QCOMPARE(run.documents[0].words, std::optional<int>(m_words));
    QVERIFY(!run.documents[0].pages && !run.documents[0].lines);
    // The .doc gets no counts and carries the run's error as its problem.
    QVERIFY(!run.documents[1].words && !run.documents[1].pages);
    QCOMPARE(run.documents[1].problem, run.error);
    // Text depth over .docx and .odt works without the word processor: there is no error, and the
    // .odt counts match.
    const StatisticsRun text = missing.readStatistics({m_docx, m_odt}, StatisticsDepth::Text, {});
    QVERIFY(text.error.isEmpty());
    QCOMPARE(text.documents[1].characters, std::optional<int>(m_characters));
}

void TestDocumentStatistics::cancelKeepsWhatWasRead() {
    ScriptedUi ui;
    bool cancel = false;
    const StatisticsRun run = m_writer->readStatistics(
        {m_docx, m_odt, m_doc}, StatisticsDepth::Layout, {&ui, &cancel}, [&](qsizetype i) {
            if (i == 0)
                cancel = true;
        });
    QVERIFY(run.cancelled);
    // The first document keeps its full result.
    QCOMPARE(run.documents[0].pages, std::optional<int>(m_pdfPages));
    QVERIFY(!run.documents[1].pages && !run.documents[2].pages);
    QCOMPARE(run.documents[2].problem, QStringLiteral("Cancelled."));
    // The busy indicator shown through ui must be hidden again after a cancelled run.
    QVERIFY(!ui.busyVisible);
}

QTEST_GUILESS_MAIN(TestDocumentStatistics)
#include "test_document_statistics.moc"
