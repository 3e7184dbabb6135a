// The merge done without the word processor: what it changes in the package besides the fields,
// how every bad input ends in a message with nothing left behind, and what a merge killed
// half-way left is gone before the next.
#include "core/documents/document_merge.h"
#include "core/documents/office_runner.h"
#include "core/documents/text_statistics.h"
#include "core/documents/zip_package.h"
#include "document_fixture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QtEndian>

using namespace pv;
using namespace pv::test;

// Each test builds or picks a template, merges it through mergeNativeDocument with a fixed
// creation time and a collecting log, and then reads single entries back out of the resulting
// package. init gives every test function, and every data row, its own empty Documents folder, so
// one test's files never show up in another's folder listings.
class TestNativeMerge : public QObject {
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so the merge never touches the user's
    // real folders.
    void initTestCase();
    void init();
    void shippedTemplateIsNoLongerAMergeTemplate();
    void formattingAndBlanksSurvive();
    void textGoesBeforeTheTemplate();
    void fieldsNotSimplyFilledAreLogged();
    void odtFieldsHeaderAndMetadata();
    void largeValues();
    void deeplyNestedParts_data();
    void deeplyNestedParts();
    void failuresLeaveNothing_data();
    void failuresLeaveNothing();
    void leftoversOfKilledMergesGo();

private:
    MergeRequest request(const QString& templateName,
                         const QString& documentName = QStringLiteral("U doc.docx"));
    DocumentOutcome merge(const MergeRequest& request);
    QByteArray part(const QString& package, const QString& name);

    // Holds every template, header and Documents folder the tests create.
    QTemporaryDir m_dir;
    QString m_documents;
    QString m_header;
    // Collects the merge's log lines, and is cleared in init, so a size check counts only the
    // current merge.
    QStringList m_log;
    // 2024-05-06 07:08:09 in UTC serializes as "2024-05-06T07:08:09Z", which is the exact string
    // the core.xml and meta.xml checks look for.
    const QDateTime m_created = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
};

void TestNativeMerge::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // The header is written only once; every merge uses it unless a test sets its own headerPath.
    m_header = m_dir.filePath(QStringLiteral("job.hdr"));
    QVERIFY(writeHeader(m_header, headerNames(), awkwardValues()));
}

void TestNativeMerge::init() {
    // The folder is named after the test function, and it is wiped before each call, data rows
    // included, so each row starts with an empty folder.
    m_documents = m_dir.filePath(QStringLiteral("Documents-%1").arg(QTest::currentTestFunction()));
    QDir(m_documents).removeRecursively();
    QVERIFY(QDir().mkpath(m_documents));
    m_log.clear();
}

MergeRequest TestNativeMerge::request(const QString& templatePath, const QString& documentName) {
    // The document always lands in this test's Documents folder; the last member is left empty
    // unless a test fills it in.
    return {templatePath, m_header, QDir(m_documents).filePath(documentName), {}};
}

DocumentOutcome TestNativeMerge::merge(const MergeRequest& request) {
    // Every merge gets the same m_created, which lets the metadata checks search for one fixed
    // timestamp. Each line the merge logs is appended to m_log.
    return mergeNativeDocument(request, m_created,
                               [this](const QString& line) { m_log.append(line); });
}

QByteArray TestNativeMerge::part(const QString& package, const QString& name) {
    // If an entry can't be read, the result is "<missing>", so a contains() check for expected
    // text fails with something readable instead of crashing.
    return ZipPackage(package, ZipPackage::Mode::Read).read(name).value_or(QByteArray("<missing>"));
}

void TestNativeMerge::shippedTemplateIsNoLongerAMergeTemplate() {
    const MergeRequest merged =
        request(QStringLiteral(SHIPPED_TEMPLATES "/Discharge Summary.docx"));
    QVERIFY2(merge(merged).ok(), qPrintable(merge(merged).error));
    const QByteArray document = part(merged.documentPath, QStringLiteral("word/document.xml"));
    QVERIFY(!document.contains("MERGEFIELD"));
    QVERIFY(!document.contains("\xc2\xab")); // «
    // Values from the header are escaped as XML entities, so "&", "<" and ">" in the account can't
    // break document.xml.
    QVERIFY(document.contains("Smith &amp; Sons &lt;Clinic&gt;"));
    QVERIFY(part(merged.documentPath, QStringLiteral("word/header1.xml")).contains("O'Brien"));
    const QByteArray footer = part(merged.documentPath, QStringLiteral("word/footer1.xml"));
    // Only merge fields are replaced; the page-number field instructions in the footer stay in
    // place.
    QVERIFY(footer.contains(" PAGE ") && footer.contains(" NUMPAGES "));
    // The result is no longer a mail-merge main document: both the settings entry and its
    // relationship to the data source are gone.
    QVERIFY(!part(merged.documentPath, QStringLiteral("word/settings.xml")).contains("mailMerge"));
    QVERIFY(!part(merged.documentPath, QStringLiteral("word/_rels/settings.xml.rels"))
                 .contains("mailMergeSource"));
    const QByteArray core = part(merged.documentPath, QStringLiteral("docProps/core.xml"));
    QVERIFY2(core.contains(">2024-05-06T07:08:09Z</dcterms:created>"), core.constData());
    const QByteArray app = part(merged.documentPath, QStringLiteral("docProps/app.xml"));
    // The Application element stays, while the page and word statistics are removed.
    QVERIFY(app.contains("<Application>") && !app.contains("<Pages>") && !app.contains("<Words>"));
    // The merged file must carry no group or other permission bits. For example, mode 0600 leaves
    // this mask empty, but 0644 leaves ReadGroup|ReadOther and fails.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(merged.documentPath) & others, QFileDevice::Permissions());
    // Hidden files are listed too, so a leftover temporary copy would fail the check; only the
    // merged document may remain.
    QCOMPARE(QDir(m_documents).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("U doc.docx")});
}

void TestNativeMerge::formattingAndBlanksSurvive() {
    const QString templatePath = m_dir.filePath(QStringLiteral("formatted.docx"));
    DocxContent docx;
    // The template has no mail-merge settings, yet its fields are still merged.
    docx.mailMerge = false;
    docx.body = paragraph(
        complexField({" MERGEFIELD ", "PatientFirstName"}, "\u00abFirst\u00bb", "<w:b/>") +
        textRun(" ") + simpleField(" MERGEFIELD PatientLastName ", "\u00abLast\u00bb", "<w:i/>"));
    QVERIFY(writeDocx(templatePath, docx));
    const MergeRequest merged = request(templatePath);
    QVERIFY(merge(merged).ok());
    const QByteArray document = part(merged.documentPath, QStringLiteral("word/document.xml"));
    // Either form of the quote is valid XML text, so both escaping choices are accepted.
    QVERIFY2(document.contains("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Zo\xc3\xab "
                               "&quot;Jo&quot;</w:t></w:r>") ||
                 document.contains("<w:r><w:rPr><w:b/></w:rPr><w:t "
                                   "xml:space=\"preserve\">Zo\xc3\xab \"Jo\"</w:t></w:r>"),
             document.constData());
    // The literal space between the two fields keeps xml:space="preserve", so it isn't collapsed.
    QVERIFY(document.contains("<w:t xml:space=\"preserve\"> </w:t>"));
    QVERIFY(document.contains("<w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">O'Brien</w:t>"));
    // A template without document properties gets them, so the creation date is known.
    QVERIFY(part(merged.documentPath, QStringLiteral("docProps/core.xml"))
                .contains("2024-05-06T07:08:09Z"));
    // A newly added part must be listed in the content types and linked from the package's root
    // relationships, or a reader of the package won't find it.
    QVERIFY(part(merged.documentPath, QStringLiteral("[Content_Types].xml"))
                .contains("/docProps/core.xml"));
    QVERIFY(part(merged.documentPath, QStringLiteral("_rels/.rels")).contains("docProps/core.xml"));
}

void TestNativeMerge::textGoesBeforeTheTemplate() {
    const QString templatePath = m_dir.filePath(QStringLiteral("plain.docx"));
    DocxContent docx;
    docx.body = paragraph(textRun("Template text"));
    QVERIFY(writeDocx(templatePath, docx));
    MergeRequest merged = request(templatePath);
    // The inserted text mixes CRLF and LF line ends, a tab, an ampersand and a control character.
    merged.insertText = QStringLiteral("First line\r\nSecond\tline & more\x07\n");
    QVERIFY(merge(merged).ok());
    const QByteArray document = part(merged.documentPath, QStringLiteral("word/document.xml"));
    // The inserted text splits into "First line" and "Second\tline & more\x07". The trailing "\n"
    // starts no third paragraph, and the template's own paragraph makes three.
    const qsizetype first = document.indexOf("First line");
    const qsizetype second =
        document.indexOf("<w:t xml:space=\"preserve\">Second</w:t><w:tab/><w:t "
                         "xml:space=\"preserve\">line &amp; more</w:t>");
    const qsizetype original = document.indexOf("Template text");
    // first > 0 also checks that the inserted text was found at all.
    QVERIFY2(first > 0 && second > first && original > second, document.constData());
    QCOMPARE(document.count("<w:p>"), 3); // two new paragraphs, none for the final line end
}

void TestNativeMerge::fieldsNotSimplyFilledAreLogged() {
    const QString templatePath = m_dir.filePath(QStringLiteral("notes.docx"));
    DocxContent docx;
    // This MERGEFIELD is nested inside the IF field's instruction, not shown on its own.
    const QString nested = complexField({" MERGEFIELD PatientLastName "}, "\u00abLast\u00bb");
    docx.body =
        paragraph(simpleField(" MERGEFIELD Ward ", "\u00abWard\u00bb")) +
        paragraph(
            QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                           "<w:r><w:instrText xml:space=\"preserve\"> IF </w:instrText></w:r>") +
            nested +
            QStringLiteral("<w:r><w:instrText xml:space=\"preserve\"> = \"\" \"none\" \"some\" "
                           "</w:instrText></w:r>"
                           "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>") +
            textRun("some") + QStringLiteral("<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"));
    QVERIFY(writeDocx(templatePath, docx));
    const MergeRequest merged = request(templatePath);
    QVERIFY(merge(merged).ok());
    // Only two lines are expected: one for the Ward field missing from the header, and one for the
    // IF field. The MERGEFIELD nested inside the IF adds none.
    QCOMPARE(m_log.size(), 2);
    QVERIFY2(m_log.join(u'\n').contains("\"Ward\" is not in the header"),
             qPrintable(m_log.join(u'\n')));
    QVERIFY(m_log.join(u'\n').contains("IF kept as it was shown"));
    const QByteArray document = part(merged.documentPath, QStringLiteral("word/document.xml"));
    // Both the unknown field and the IF field lose all field markup; only their shown results
    // remain as plain text.
    QVERIFY(!document.contains("fldChar") && !document.contains("instrText") &&
            !document.contains("fldSimple"));
    QVERIFY(document.contains(">some<"));
}

void TestNativeMerge::odtFieldsHeaderAndMetadata() {
    const QString templatePath = m_dir.filePath(QStringLiteral("report.odt"));
    // The second text goes into the page header, which ends up in styles.xml.
    QVERIFY(writeOdt(templatePath,
                     QStringLiteral("<text:p>Name: %1 / %2</text:p>")
                         .arg(odtField(QStringLiteral("PatientLastName")),
                              odtField(QStringLiteral("MiscField1"))),
                     QStringLiteral("Header %1").arg(odtField(QStringLiteral("Account")))));
    MergeRequest merged = request(templatePath, QStringLiteral("U doc.odt"));
    // The two leading blanks check how ODF whitespace is written.
    merged.insertText = QStringLiteral("  indented");
    QVERIFY(merge(merged).ok());
    const QByteArray content = part(merged.documentPath, QStringLiteral("content.xml"));
    // ODF collapses runs of spaces, so in "two  blanks" the second blank must be written as
    // <text:s/>.
    QVERIFY2(content.contains("Name: O'Brien / two <text:s/>blanks</text:p>"), content.constData());
    // The two leading blanks become <text:s text:c="2"/>, and the inserted paragraph sits right
    // after sequence-decls, ahead of the template's paragraph.
    QVERIFY(
        content.contains("<text:sequence-decls/><text:p><text:s text:c=\"2\"/>indented</text:p>"));
    QVERIFY(part(merged.documentPath, QStringLiteral("styles.xml"))
                .contains("Header Smith &amp; Sons &lt;Clinic&gt;"));
    const QByteArray meta = part(merged.documentPath, QStringLiteral("meta.xml"));
    // The creation date is set to m_created, and the document statistics are removed.
    QVERIFY(meta.contains("2024-05-06T07:08:09Z") && !meta.contains("document-statistic"));
    QFile file(merged.documentPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A reader finds the type in the first entry, which is stored uncompressed.
    const QByteArray entry = file.read(30);
    // In a ZIP local file header, the compression method is at offset 8 (0 means stored), the name
    // length is at 26 and the extra-field length is at 28. The fixed header is 30 bytes long.
    QCOMPARE(qFromLittleEndian<quint16>(entry.constData() + 8), quint16(0));
    const quint16 nameLength = qFromLittleEndian<quint16>(entry.constData() + 26);
    const quint16 extraLength = qFromLittleEndian<quint16>(entry.constData() + 28);
    QCOMPARE(file.read(nameLength), QByteArray("mimetype"));
    file.read(extraLength);
    // The name and the extra field are followed by the entry's data: the 39-byte media type
    // string.
    QCOMPARE(file.read(39), QByteArray("application/vnd.oasis.opendocument.text"));
}

void TestNativeMerge::largeValues() {
    // Up to the header reader's limit a value goes into the document whole; beyond it the
    // header is refused.
    for (const qsizetype size : {qsizetype(900 * 1024), qsizetype(6 * 1024 * 1024)}) {
        const QString header = m_dir.filePath(QStringLiteral("big-%1.hdr").arg(size));
        QStringList values = awkwardValues();
        // Only value 10 is replaced; the other values stay awkward as usual.
        values[10] = QString(size, u'x');
        QVERIFY(writeHeader(header, headerNames(), values));
        // Each size gets its own document name, so the second merge never collides with the first.
        MergeRequest merged =
            request(QStringLiteral(SHIPPED_TEMPLATES "/History and Physical.docx"),
                    QStringLiteral("U %1.docx").arg(size));
        merged.headerPath = header;
        const DocumentOutcome outcome = merge(merged);
        if (size < 1024 * 1024) {
            QVERIFY2(outcome.ok(), qPrintable(outcome.error));
            QVERIFY(part(merged.documentPath, QStringLiteral("word/document.xml"))
                        .contains(values[10].toLatin1()));
        } else {
            QVERIFY(outcome.error.contains("is not a valid header"));
            // A refused header leaves no document behind.
            QVERIFY(!QFile::exists(merged.documentPath));
        }
    }
}

void TestNativeMerge::deeplyNestedParts_data() {
    const QString last = QStringLiteral("PatientLastName");
    const QString field = QStringLiteral(" MERGEFIELD PatientLastName ");
    const QString shown = QStringLiteral("\u00abLast\u00bb");
    // Far deeper than any word processor nests, yet a few kilobytes once zipped: past the stack
    // of a walk that recursed per level, and (deeper) of pugixml freeing a removed subtree.
    const int deep = 100000;
    const int deeper = 300000;
    // The body (and the settings) with %1 where the nesting goes: the element (with its
    // attributes) nested so many levels, and what the innermost one holds.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("levels");
    QTest::addColumn<QString>("inside");
    QTest::addColumn<int>("words");
    // Two words, "Name:" and the merged last name, inside a complex field 100000 customXml levels
    // deep.
    QTest::newRow("docx: field deep in the body")
        << "docx"
        << "%1" << QString() << "w:customXml" << deep
        << paragraph(textRun("Name: ") + complexField({field}, shown)) << 2;
    QTest::newRow("docx: field deep in a paragraph")
        << "docx" << paragraph("%1") << QString() << "w:smartTag" << deep
        << textRun("Name: ") + simpleField(field, shown) << 2;
    // The NEXT fields wrapping the merge field are removed too, so only the merged value counts,
    // which gives one word.
    QTest::newRow("docx: kept fields nested deep")
        << "docx" << paragraph("%1") << QString() << "w:fldSimple w:instr=\" NEXT \"" << deep
        << simpleField(field, shown) << 1;
    // Here the field itself holds the deep nesting, and its whole subtree is replaced by the
    // merged value.
    QTest::newRow("docx: field holding deep content")
        << "docx"
        << paragraph(QStringLiteral("<w:fldSimple w:instr=\"%1\">%2</w:fldSimple>")
                         .arg(field, QStringLiteral("%1")))
        << QString() << "w:smartTag" << deeper << textRun(shown) << 1;
    // The nesting is inside the mail-merge settings, and the entire mailMerge element must still
    // be removed.
    QTest::newRow("docx: deep mail merge settings")
        << "docx" << paragraph(simpleField(field, shown)) << "<w:mailMerge>%1</w:mailMerge>"
        << "w:odso" << deeper << "<w:udl r:id=\"rIdSource\"/>" << 1;
    QTest::newRow("odt: field deep in sections")
        << "odt"
        << "%1" << QString() << "text:section" << deep
        << QStringLiteral("<text:p>Name: %1</text:p>").arg(odtField(last)) << 2;
    QTest::newRow("odt: field deep in a paragraph")
        << "odt"
        << "<text:p>%1</text:p>" << QString() << "text:span" << deep << "Name: " + odtField(last)
        << 2;
    // database-display is the ODF field that shows a column. The deep spans inside it go away
    // together with it.
    QTest::newRow("odt: field holding deep content")
        << "odt"
        << QStringLiteral("<text:p><text:database-display text:column-name=\"%1\">%2"
                          "</text:database-display></text:p>")
               .arg(last, QStringLiteral("%1"))
        << QString() << "text:span" << deeper << shown << 1;
}

// A part nested deeper than the stack could follow level by level is merged and counted like
// any other.
void TestNativeMerge::deeplyNestedParts() {
    QFETCH(QString, format);
    QFETCH(QString, content);
    QFETCH(QString, settings);
    QFETCH(QString, element);
    QFETCH(int, levels);
    QFETCH(QString, inside);
    QFETCH(int, words);
    // The nested text is built once and reused for whichever template strings contain %1.
    const QString deep = nested(element, levels, inside);
    const auto withNesting = [&](const QString& text) {
        // A settings string with no %1, such as the empty one in most rows, is passed through
        // unchanged.
        return text.contains(QLatin1String("%1")) ? text.arg(deep) : text;
    };
    const QString templatePath = m_dir.filePath(QStringLiteral("deep.") + format);
    // content.xml is the main part for odt; docx switches to word/document.xml below.
    QString mainPart = QStringLiteral("content.xml");
    if (format == QLatin1String("docx")) {
        DocxContent docx;
        docx.body = withNesting(content);
        docx.settings = withNesting(settings);
        docx.mailMerge = false;
        QVERIFY(writeDocx(templatePath, docx));
        mainPart = QStringLiteral("word/document.xml");
    } else {
        QVERIFY(writeOdt(templatePath, withNesting(content), QString()));
    }
    const MergeRequest merged = request(templatePath, QStringLiteral("U deep.") + format);
    const DocumentOutcome outcome = merge(merged);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    const QByteArray document = part(merged.documentPath, mainPart);
    QVERIFY(document.contains("O'Brien"));
    QVERIFY(!document.contains("fldSimple") && !document.contains("fldChar") &&
            !document.contains("database-display"));
    if (format == QLatin1String("docx"))
        QVERIFY(
            !part(merged.documentPath, QStringLiteral("word/settings.xml")).contains("mailMerge"));
    QString why;
    // The counter also has to get through the merged part, which may still be deeply nested, and
    // the "words" column gives the result it must reach.
    const std::optional<TextCounts> counts = countDocumentText(merged.documentPath, &why);
    QVERIFY2(counts, qPrintable(why));
    QCOMPARE(counts->words, words);
}

void TestNativeMerge::failuresLeaveNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // Each row pairs a way of breaking the input with a fragment that the error message must
    // contain.
    QTest::newRow("empty template") << "empty"
                                    << "is not a .docx package";
    QTest::newRow("template that is no zip") << "text"
                                             << "is not a .docx package";
    QTest::newRow("damaged document XML") << "badxml"
                                          << "word/document.xml";
    // The part holds 129 MiB of spaces, which zip to almost nothing but exceed the 128 MB unpacked
    // limit.
    QTest::newRow("zip bomb") << "bomb"
                              << "larger than 128 MB unpacked";
    QTest::newRow("missing header") << "noheader"
                                    << "is missing or is not a valid header";
    QTest::newRow("header of three lines") << "threelines"
                                           << "is missing or is not a valid header";
    QTest::newRow("unsupported template type") << "rtf"
                                               << "only those can be merged";
    QTest::newRow("missing template") << "notemplate"
                                      << "does not exist";
    QTest::newRow("document already there") << "exists"
                                            << "already exists";
    QTest::newRow("read-only Documents folder") << "readonly"
                                                << "cannot be written";
}

void TestNativeMerge::failuresLeaveNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // The path is named after the kind, such as "empty.docx".
    QString templatePath = m_dir.filePath(kind + QStringLiteral(".docx"));
    MergeRequest merged = request(templatePath);
    QFile file(templatePath);
    // Opening for writing creates the template or truncates it, so the "empty" kind ends up with a
    // zero-byte file.
    QVERIFY(file.open(QIODevice::WriteOnly));
    if (kind == QLatin1String("text")) {
        file.write("This is not a document.\n");
    } else if (kind == QLatin1String("badxml")) {
        // The handle is closed before writeZip rewrites the same path.
        file.close();
        QVERIFY(writeZip(templatePath, {{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                                        {QStringLiteral("word/document.xml"),
                                         "<w:document><w:body><w:p></w:body>"}}));
    } else if (kind == QLatin1String("bomb")) {
        file.close();
        QVERIFY(writeZip(templatePath, {{QStringLiteral("word/document.xml"),
                                         QByteArray(129 * 1024 * 1024, ' ')}}));
    } else if (kind != QLatin1String("empty")) {
        file.close();
        DocxContent docx;
        docx.body = paragraph(simpleField(" MERGEFIELD Account ", "x"));
        QVERIFY(writeDocx(templatePath, docx));
    }
    file.close();
    if (kind == QLatin1String("noheader")) {
        merged.headerPath = m_dir.filePath(QStringLiteral("none.hdr"));
    } else if (kind == QLatin1String("threelines")) {
        merged.headerPath = m_dir.filePath(QStringLiteral("three.hdr"));
        QFile three(merged.headerPath);
        QVERIFY(three.open(QIODevice::WriteOnly));
        // A line of names followed by two value lines is refused just like a missing header.
        three.write("\"Account\"\r\n\"A\"\r\n\"B\"\r\n");
    } else if (kind == QLatin1String("binaryheader")) {
        merged.headerPath = m_dir.filePath(QStringLiteral("binary.hdr"));
        QFile binary(merged.headerPath);
        QVERIFY(binary.open(QIODevice::WriteOnly));
        binary.write(QByteArray::fromHex("00ff1f8b0800d0cf11e07f0a0d0000") + QByteArray(64, '\0'));
    } else if (kind == QLatin1String("rtf")) {
        merged.templatePath = m_dir.filePath(QStringLiteral("rtf.rtf"));
        // The copy is a valid docx, so only its extension is refused.
        QVERIFY(QFile::copy(templatePath, merged.templatePath));
    } else if (kind == QLatin1String("notemplate")) {
        // This path is never created.
        merged.templatePath = m_dir.filePath(QStringLiteral("gone.docx"));
    } else if (kind == QLatin1String("exists")) {
        QFile existing(merged.documentPath);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        // The user's existing file must survive byte for byte.
        existing.write("the user's work");
    } else if (kind == QLatin1String("readonly")) {
        QVERIFY2(makeReadOnly(m_documents), "the Documents folder cannot be made read-only");
    }
    // The snapshot is taken after setup, so for "exists" it already includes the user's file.
    const QStringList before =
        QDir(m_documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const DocumentOutcome outcome = merge(merged);
    // Write permission is restored before any check can return early, so the temporary directory
    // can still be removed.
    makeWritable(m_documents);
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.error.contains(message), qPrintable(outcome.error));
    // No entry may be added or removed, and that includes hidden temporary files.
    QCOMPARE(QDir(m_documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
    if (kind == QLatin1String("exists")) {
        QFile existing(merged.documentPath);
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("the user's work"));
    }
}

// What merges killed half-way left in the Documents folder goes before the next merge there: a
// template's copy, a .doc template's folder. The folder's other files stay.
void TestNativeMerge::leftoversOfKilledMergesGo() {
    const QString templatePath = m_dir.filePath(QStringLiteral("after a kill.docx"));
    DocxContent docx;
    docx.body = paragraph(simpleField(" MERGEFIELD PatientLastName ", "x"));
    QVERIFY(writeDocx(templatePath, docx));
    const QDir documents(m_documents);
    // The kept names are an earlier document, another program's lock file, and a name that starts
    // with "~$pv-" but has five characters where the leftovers have six.
    QStringList kept{QStringLiteral("U earlier.docx"), QStringLiteral(".~lock.U earlier.docx#"),
                     QStringLiteral("~$pv-short.docx")};
    const QStringList leftovers{QStringLiteral("~$pv-a1B2c3.docx"),
                                QStringLiteral("~$pv-Zz9Yy8.odt"),
                                QStringLiteral("~pv-Q9w8E7/merged.docx")};
    // The folder leftover holds a file, so removing it means removing a non-empty folder.
    QVERIFY(documents.mkpath(QStringLiteral("~pv-Q9w8E7")));
    for (const QString& name : kept + leftovers) {
        QFile file(documents.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("O'Brien");
    }
    // Cleanup is tested through mergeDocumentFromTemplate, the general entry point, rather than
    // through mergeNativeDocument.
    OfficeRunner runner({}, m_dir.filePath(QStringLiteral("office")));
    const MergeRequest merged = request(templatePath);
    const DocumentOutcome outcome = mergeDocumentFromTemplate(merged, runner, {}, {});
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    kept.append(QStringLiteral("U doc.docx"));
    // The lists are sorted on both sides, so the order of entryList doesn't matter. The leftover
    // files and the folder, with its contents, must all be gone.
    kept.sort();
    QStringList left = documents.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    QCOMPARE(left, kept);
}

QTEST_GUILESS_MAIN(TestNativeMerge)
#include "test_native_merge.moc"
