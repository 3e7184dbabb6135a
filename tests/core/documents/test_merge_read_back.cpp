// Merged documents as the user sees them: read back through LibreOffice (plain text, and PDF
// through pdftotext for page headers, footers and notes), for every field form a word
// processor writes, for .docx, .odt and .doc templates and for the shipped templates.
#include "core/documents/document_format.h"
#include "core/documents/document_merge.h"
#include "core/documents/office_conversion.h"
#include "core/documents/office_runner.h"
#include "document_fixture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;
using namespace pv::test;

// Merges templates with the awkward header values and reads each result back through LibreOffice,
// comparing what a reader would see. initTestCase must run first, since it makes the Documents
// folder, the header and the shared OfficeRunner. merge writes into that folder and collects log
// lines in m_log. fieldFormsAsTheUserSeesThem builds one .docx template per field form and reads
// all merged documents back as text in one call. pageHeaderFooterAndNotesInEachTemplateFormat
// turns one .docx into .odt and .doc templates and reads the merged results through PDF.
// shippedTemplates does the same for the two shipped templates.
class TestMergeReadBack : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fieldFormsAsTheUserSeesThem();
    void pageHeaderFooterAndNotesInEachTemplateFormat();
    void shippedTemplates();

private:
    DocumentOutcome merge(const QString& templatePath, const QString& documentName);
    // Every merged document lands in Documents, so the file check at the end of the page test sees
    // them all.
    QString documentPath(const QString& name) const { return m_documents.filePath(name); }

    QTemporaryDir m_dir;
    QDir m_documents;
    QString m_header;
    // One runner is kept for the whole run, and every merge and read-back uses it.
    std::unique_ptr<OfficeRunner> m_runner;
    QStringList m_log;
};

void TestMergeReadBack::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    const QString missing =
        missingPrograms({{"soffice", "libreoffice-writer"}, {"pdftotext", "poppler-utils"}});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    m_documents = QDir(m_dir.filePath(QStringLiteral("Documents")));
    QVERIFY(QDir().mkpath(m_documents.path()));
    m_header = m_dir.filePath(QStringLiteral("job.hdr"));
    QVERIFY(writeHeader(m_header, headerNames(), awkwardValues()));
    m_runner = std::make_unique<OfficeRunner>([] { return QString(); },
                                              QDir::home().filePath(QStringLiteral("office")));
}

DocumentOutcome TestMergeReadBack::merge(const QString& templatePath, const QString& documentName) {
    // Each call writes one document from the shared header, and log lines stay in m_log for the
    // whole run.
    return mergeDocumentFromTemplate({templatePath, m_header, documentPath(documentName), {}},
                                     *m_runner, {},
                                     [this](const QString& line) { m_log.append(line); });
}

void TestMergeReadBack::fieldFormsAsTheUserSeesThem() {
    struct Case {
        const char* name;
        QString content; // one paragraph
        QString expected;
    };
    // An IF field whose condition holds a nested MERGEFIELD and whose shown result is "some": the
    // merge keeps the shown text.
    const QString ifField =
        QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
                       "xml:space=\"preserve\"> IF "
                       "</w:instrText></w:r>") +
        complexField({" MERGEFIELD PatientLastName "}, "\u00abPatientLastName\u00bb") +
        QStringLiteral("<w:r><w:instrText xml:space=\"preserve\"> = \"\" \"none\" \"some\" "
                       "</w:instrText></w:r>"
                       "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>") +
        textRun("some") + QStringLiteral("<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>");
    // A field whose begin and end share their runs with text around it.
    const QString sharedRuns = QStringLiteral(
        "<w:r><w:t xml:space=\"preserve\">By </w:t><w:fldChar w:fldCharType=\"begin\"/></w:r>"
        "<w:r><w:instrText xml:space=\"preserve\"> MERGEFIELD DictatingPhysician "
        "</w:instrText></w:r>"
        "<w:r><w:fldChar "
        "w:fldCharType=\"separate\"/></w:r><w:r><w:t>\u00abDictatingPhysician\u00bb</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/><w:t xml:space=\"preserve\"> (signed)</w:t></w:r>");
    // A one-cell table whose paragraph holds the field shows that fields inside cells are merged
    // too.
    const QString table =
        QStringLiteral(
            "<w:tbl><w:tblGrid><w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr><w:tc>"
            "<w:tcPr><w:tcW w:w=\"4000\" w:type=\"dxa\"/></w:tcPr>%1</w:tc></w:tr></w:tbl>")
            .arg(paragraph(simpleField(" MERGEFIELD MedRecNo ", "\u00abMedRecNo\u00bb")));
    // Each expected string is an awkward header value after the case's switch. For example, \*
    // Upper turns O'Brien into O'BRIEN, and \b and \f wrap MR-1 as "MRN: MR-1 (chart)".
    const QList<Case> cases = {
        {"simple field",
         paragraph(simpleField(" MERGEFIELD PatientLastName ", "\u00abPatientLastName\u00bb")),
         "O'Brien"},
        {"complex field split over runs",
         paragraph(complexField({" MERGEFIELD ", "Acc", "ount", " \\* MERGEFORMAT "},
                                "\u00abAccount\u00bb", "<w:b/>")),
         "Smith & Sons <Clinic>"},
        {"quoted name in another case",
         paragraph(
             simpleField(" MERGEFIELD \"patientFIRSTname\" ", "\u00abPatientFirstName\u00bb")),
         "Zo\u00eb \"Jo\""},
        {"blank between two fields",
         paragraph(complexField({" MERGEFIELD PatientFirstName "}, "\u00abF\u00bb") + textRun(" ") +
                   simpleField(" MERGEFIELD PatientLastName ", "\u00abL\u00bb")),
         "Zo\u00eb \"Jo\" O'Brien"},
        {"upper case",
         paragraph(complexField({" MERGEFIELD PatientLastName \\* Upper \\* MERGEFORMAT "}, "x")),
         "O'BRIEN"},
        {"lower case", paragraph(simpleField(" MERGEFIELD Account \\* Lower ", "x")),
         "smith & sons <clinic>"},
        {"capitals", paragraph(simpleField(" MERGEFIELD MiscField2 \\* Caps ", "x")),
         "Jane Q Public"},
        {"first capital", paragraph(simpleField(" MERGEFIELD MiscField2 \\* FirstCap ", "x")),
         "Jane q public"},
        {"text before and after",
         paragraph(simpleField(" MERGEFIELD MedRecNo \\b \"MRN: \" \\f \" (chart)\" ", "x")),
         "MRN: MR-1 (chart)"},
        {"text before an empty value",
         paragraph(textRun("[") + simpleField(" MERGEFIELD AttendingPhysician \\b \"cc: \" ", "x") +
                   textRun("]")),
         "[]"},
        {"unknown field",
         paragraph(textRun("[") + complexField({" MERGEFIELD Ward "}, "\u00abWard\u00bb") +
                   textRun("]")),
         "[]"},
        {"control character dropped", paragraph(simpleField(" MERGEFIELD PatientNo ", "x")),
         "PN-2"},
        {"two blanks kept", paragraph(simpleField(" MERGEFIELD MiscField1 ", "x")), "two  blanks"},
        {"letters beyond ASCII", paragraph(simpleField(" MERGEFIELD DictatingPhysician ", "x")),
         "Dr. Anna M\u00fcller"},
        {"IF keeps what it showed", paragraph(ifField), "some"},
        {"text sharing the field's runs", paragraph(sharedRuns),
         "By Dr. Anna M\u00fcller (signed)"},
        {"table cell", table, "MR-1"},
    };
    QStringList documents;
    // Each case gets its own template and document, so a failure names its case and one broken
    // form can't hide another.
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QString templatePath = m_dir.filePath(QStringLiteral("form-%1.docx").arg(i));
        DocxContent docx;
        docx.body = cases[i].content;
        QVERIFY(writeDocx(templatePath, docx));
        const DocumentOutcome outcome =
            merge(templatePath, QStringLiteral("U form %1.docx").arg(i));
        QVERIFY2(outcome.ok(),
                 qPrintable(QStringLiteral("%1: %2").arg(cases[i].name, outcome.error)));
        documents.append(documentPath(QStringLiteral("U form %1.docx").arg(i)));
    }
    // All documents are read in one call, and texts[i] is taken as the text of documents[i].
    const QStringList texts = readBackAsText(*m_runner, documents);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        // The text is trimmed, so whitespace the text export adds at either end doesn't count.
        const QString text = texts[i].trimmed();
        QVERIFY2(text == cases[i].expected,
                 qPrintable(QStringLiteral("%1: read \"%2\", expected \"%3\"")
                                .arg(cases[i].name, text, cases[i].expected)));
    }
}

void TestMergeReadBack::pageHeaderFooterAndNotesInEachTemplateFormat() {
    DocxContent content;
    // The page header field is split over three runs with MERGEFORMAT.
    content.header = paragraph(
        textRun("Patient: ") +
        complexField({" MERGEFIELD ", "PatientLastName", " \\* MERGEFORMAT "}, "\u00abL\u00bb"));
    // PAGE and NUMPAGES are expected as "Page 1 of 2" and "Page 2 of 2" once the break below makes
    // two pages.
    content.footer = paragraph(textRun("Page ") + complexField({" PAGE "}, "1") + textRun(" of ") +
                               complexField({" NUMPAGES "}, "1"));
    // This footnote holds a merge field and is referenced from the first body paragraph.
    content.footnotes = QStringLiteral("<w:footnote w:id=\"1\">%1</w:footnote>")
                            .arg(paragraph(textRun("Chart ") +
                                           simpleField(" MERGEFIELD MedRecNo ", "\u00abM\u00bb")));
    content.body = paragraph(textRun("Report for ") +
                             simpleField(" MERGEFIELD PatientFirstName ", "\u00abF\u00bb") +
                             QStringLiteral("<w:r><w:footnoteReference w:id=\"1\"/></w:r>")) +
                   paragraph(QStringLiteral("<w:r><w:br w:type=\"page\"/></w:r>") +
                             textRun("Second page by ") +
                             complexField({" MERGEFIELD DictatingPhysician "}, "\u00abD\u00bb"));
    const QString docx = m_dir.filePath(QStringLiteral("pages.docx"));
    QVERIFY(writeDocx(docx, content));
    // The .odt and .doc templates are what LibreOffice makes of the .docx one.
    QTemporaryDir scratch;
    const ConversionResult odt =
        convertDocuments(*m_runner, {docx}, DocumentFormat::Odt, scratch.filePath("odt"), {});
    QVERIFY(QDir().mkpath(scratch.filePath("doc")));
    const ConversionResult doc =
        convertDocuments(*m_runner, {docx}, DocumentFormat::Doc, scratch.filePath("doc"), {});
    // Both conversions must have produced a file; the message gives their errors.
    QVERIFY2(!odt.outputs.value(0).isEmpty() && !doc.outputs.value(0).isEmpty(),
             qPrintable(odt.outcome.error + doc.outcome.error));
    const QString odtTemplate = m_dir.filePath(QStringLiteral("pages.odt"));
    const QString docTemplate = m_dir.filePath(QStringLiteral("pages.doc"));
    // The files are renamed so each template has its own suffix, which the merged document's name
    // takes.
    QVERIFY(QFile::rename(odt.outputs[0], odtTemplate) &&
            QFile::rename(doc.outputs[0], docTemplate));

    QStringList documents;
    for (const QString& templatePath : {docx, odtTemplate, docTemplate}) {
        const QString name = QStringLiteral("U pages.") + QFileInfo(templatePath).suffix();
        const DocumentOutcome outcome = merge(templatePath, name);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
        documents.append(documentPath(name));
    }
    // The document merged from the .doc template must be a compound document, the binary .doc
    // form.
    QVERIFY(isCompoundDocument(documents[2]));
    // Reading through PDF puts the page header, footer and footnote text into each result.
    const QStringList texts = readBackThroughPdf(*m_runner, documents);
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const QString& text = texts[i];
        const QString context = QFileInfo(documents[i]).fileName() + QStringLiteral(":\n") + text;
        for (const char* expected :
             {"Patient: O'Brien", "Report for Zo\u00eb \"Jo\"", "Chart MR-1", "Page 1 of 2",
              "Page 2 of 2", "Second page by Dr. Anna M\u00fcller"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(context));
        // No placeholder guillemet or field code may survive in any format.
        QVERIFY2(!text.contains(u'\u00ab') && !text.contains(u'\u00bb') &&
                     !text.contains("MERGEFIELD"),
                 qPrintable(context));
    }
    // No entry whose name starts with ~, hidden ones included, may be left in Documents after
    // merging.
    QCOMPARE(m_documents.entryList({QStringLiteral("~*")}, QDir::AllEntries | QDir::Hidden),
             QStringList());
}

void TestMergeReadBack::shippedTemplates() {
    QStringList documents;
    for (const char* name : {"Discharge Summary.docx", "History and Physical.docx"}) {
        const QString document = QStringLiteral("U shipped ") + QString::fromLatin1(name);
        const DocumentOutcome outcome =
            merge(QStringLiteral(SHIPPED_TEMPLATES "/") + QString::fromLatin1(name), document);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
        documents.append(documentPath(document));
    }
    const QStringList texts = readBackThroughPdf(*m_runner, documents);
    // Every non-empty awkward value must appear; the sixth is expected as PN-2, the form it is
    // read back in.
    QStringList values = awkwardValues();
    values[5] = QStringLiteral("PN-2");
    for (const QString& text : texts) {
        // Both sides are simplified, so values broken over lines or spaced differently in the PDF
        // still match.
        QString flat = text.simplified();
        for (const QString& value : values) {
            if (!value.isEmpty())
                QVERIFY2(flat.contains(value.simplified()),
                         qPrintable(value + QStringLiteral(" missing in:\n") + text));
        }
        // Each shipped template shows this line, and its single page gives "Page 1 of 1".
        QVERIFY2(flat.contains("PATIENT: O'Brien, Zo\u00eb \"Jo\" MRN: MR-1"), qPrintable(text));
        QVERIFY2(flat.contains("Page 1 of 1"), qPrintable(text));
        QVERIFY(!text.contains(u'\u00ab') && !text.contains(u'\u00bb'));
    }
}

QTEST_GUILESS_MAIN(TestMergeReadBack)
#include "test_merge_read_back.moc"
