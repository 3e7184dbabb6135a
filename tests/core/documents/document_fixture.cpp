/*
 * Builds the inputs for the document tests and reads back their outputs. Word and OpenDocument
 * packages are assembled as XML strings, then handed to writeZip, which writes them with libzip.
 * Small helpers build the runs, fields and nesting that go into a document body. readBack converts
 * documents through an OfficeRunner into a temporary folder and turns each result into text,
 * passing PDF through pdftotext. The rest prepares the test environment: a quoted comma-separated
 * header file, folders made unwritable, a virtual X display, cleanup of office processes tied to a
 * test's HOME, and a check that required programs are installed.
 */
#include "document_fixture.h"

#include "core/documents/office_conversion.h"
#include "core/documents/office_runner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <sys/prctl.h>
#include <zip.h>

namespace pv::test {

namespace {

// Namespace declarations put on the root of every generated Word part; the w and r prefixes used
// in body, header, footer, footnote and settings XML depend on them, including the r:id of the
// mail-merge data source.
const QString Namespaces = QStringLiteral(
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"");
// Common prefix of relationship types; each caller appends the last segment, e.g. Rel + "header".
const QString Rel =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
// Put in front of every generated XML part; it names UTF-8, which matches the toUtf8 conversion
// done before zipping.
const QString Declaration =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");

// Wraps already-built Relationship elements in a package relationships part; an empty list still
// gives a well-formed, empty part.
QString relationships(const QStringList& entries) {
    return Declaration +
           QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                          "relationships\">") +
           entries.join(QString()) + QStringLiteral("</Relationships>");
}

// With external set, TargetMode="External" is added so the target is taken as an outside reference
// rather than a part inside the package; only the mail-merge data source uses it.
QString relationship(const QString& id, const QString& type, const QString& target,
                     bool external = false) {
    return QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"%4/>")
        .arg(id, type, target, external ? QStringLiteral(" TargetMode=\"External\"") : QString());
}

// Empty properties give no w:rPr element at all rather than an empty one.
QString runProperties(const QString& properties) {
    return properties.isEmpty() ? QString() : QStringLiteral("<w:rPr>%1</w:rPr>").arg(properties);
}

// Escapes &, <, > and double quotes, so the result may go into element content or a double-quoted
// attribute.
QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// -layout keeps the page layout and the trailing "-" sends the text to standard output. Waits up
// to a minute and returns whatever was printed, which is empty when the program produced nothing.
QString pdfToText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Converts all documents in one call into a scratch folder that is deleted when the function
// returns, so every output is read before then. Results are matched to inputs by index, and the
// returned list always has one entry per document.
QStringList readBack(OfficeRunner& runner, const QStringList& documents, DocumentFormat format) {
    QTemporaryDir scratch;
    const ConversionResult converted =
        convertDocuments(runner, documents, format, scratch.path(), {});
    QStringList texts;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        // value() gives an empty string when the conversion returned fewer outputs than there were
        // inputs, so such a document is reported as <unreadable>.
        const QString output = converted.outputs.value(i);
        if (output.isEmpty()) {
            texts.append(QStringLiteral("<unreadable>"));
            continue;
        }
        if (format == DocumentFormat::Pdf) {
            texts.append(pdfToText(output));
            continue;
        }
        QFile file(output);
        file.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(file.readAll());
        // A leading byte order mark is removed, so comparisons start at the first visible
        // character.
        if (text.startsWith(QChar(0xfeff)))
            text.remove(0, 1);
        texts.append(text);
    }
    return texts;
}

} // namespace

// Each optional part is added together with its content-type override and its document
// relationship, so the package never refers to a part it lacks. document.xml and settings.xml are
// always written; the header, footer and footnotes parts only when their content is non-empty.
bool writeDocx(const QString& path, const DocxContent& docx) {
    QList<QPair<QString, QString>> parts;
    // Each override is "part name|content type suffix". The loop that builds [Content_Types].xml
    // splits at the bar, so "/word/header1.xml|header+xml" becomes a header content type under the
    // wordprocessingml prefix.
    QStringList overrides = {QStringLiteral("/word/document.xml|document.main+xml"),
                             QStringLiteral("/word/settings.xml|settings+xml")};
    QStringList documentRelationships = {relationship(QStringLiteral("rIdSettings"),
                                                      Rel + QStringLiteral("settings"),
                                                      QStringLiteral("settings.xml"))};
    // Header and footer references go into the section properties of document.xml and point at the
    // rIdHeader and rIdFooter relationships added below.
    QString sectionReferences;
    if (!docx.header.isEmpty()) {
        parts.append(
            {QStringLiteral("word/header1.xml"),
             Declaration + QStringLiteral("<w:hdr %1>%2</w:hdr>").arg(Namespaces, docx.header)});
        overrides.append(QStringLiteral("/word/header1.xml|header+xml"));
        documentRelationships.append(relationship(QStringLiteral("rIdHeader"),
                                                  Rel + QStringLiteral("header"),
                                                  QStringLiteral("header1.xml")));
        sectionReferences +=
            QStringLiteral("<w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>");
    }
    if (!docx.footer.isEmpty()) {
        parts.append(
            {QStringLiteral("word/footer1.xml"),
             Declaration + QStringLiteral("<w:ftr %1>%2</w:ftr>").arg(Namespaces, docx.footer)});
        overrides.append(QStringLiteral("/word/footer1.xml|footer+xml"));
        documentRelationships.append(relationship(QStringLiteral("rIdFooter"),
                                                  Rel + QStringLiteral("footer"),
                                                  QStringLiteral("footer1.xml")));
        sectionReferences +=
            QStringLiteral("<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>");
    }
    if (!docx.footnotes.isEmpty()) {
        // The separator and continuation separator take ids -1 and 0, so footnotes supplied in
        // docx.footnotes need other ids.
        const QString separators =
            QStringLiteral("<w:footnote w:type=\"separator\" "
                           "w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
                           "<w:footnote w:type=\"continuationSeparator\" "
                           "w:id=\"0\"><w:p><w:r><w:continuationSeparator/>"
                           "</w:r></w:p></w:footnote>");
        parts.append({QStringLiteral("word/footnotes.xml"),
                      Declaration + QStringLiteral("<w:footnotes %1>%2%3</w:footnotes>")
                                        .arg(Namespaces, separators, docx.footnotes)});
        overrides.append(QStringLiteral("/word/footnotes.xml|footnotes+xml"));
        documentRelationships.append(relationship(QStringLiteral("rIdNotes"),
                                                  Rel + QStringLiteral("footnotes"),
                                                  QStringLiteral("footnotes.xml")));
    }
    // The mail-merge block names its data source as rIdSource. That id resolves only through the
    // settings.xml.rels part added below, which is written under the same condition.
    const QString mailMerge =
        docx.mailMerge
            ? QStringLiteral("<w:mailMerge><w:mainDocumentType w:val=\"formLetters\"/>"
                             "<w:dataType w:val=\"textFile\"/><w:query w:val=\"SELECT * FROM "
                             "Header.hdr\"/><w:dataSource r:id=\"rIdSource\"/></w:mailMerge>")
            : QString();
    // Settings are always written: the mail-merge block first, then the caller's settings, then
    // the default tab stop.
    parts.append(
        {QStringLiteral("word/settings.xml"),
         Declaration +
             QStringLiteral("<w:settings %1>%2%3<w:defaultTabStop w:val=\"720\"/></w:settings>")
                 .arg(Namespaces, mailMerge, docx.settings)});
    if (docx.mailMerge)
        parts.append({QStringLiteral("word/_rels/settings.xml.rels"),
                      relationships({relationship(
                          QStringLiteral("rIdSource"), Rel + QStringLiteral("mailMergeSource"),
                          QStringLiteral("file:///C:/Header.hdr"), true)})});
    // The body comes first and the single section's properties last, with header and footer
    // references placed before page size and margins.
    parts.append(
        {QStringLiteral("word/document.xml"),
         Declaration + QStringLiteral("<w:document %1><w:body>%2<w:sectPr>%3<w:pgSz w:w=\"12240\" "
                                      "w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
                                      "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
                                      "w:footer=\"720\"/></w:sectPr></w:body></w:document>")
                           .arg(Namespaces, docx.body, sectionReferences)});
    parts.append(
        {QStringLiteral("word/_rels/document.xml.rels"), relationships(documentRelationships)});
    // The package root relationship, which points at the main document part.
    parts.append(
        {QStringLiteral("_rels/.rels"),
         relationships({relationship(QStringLiteral("rId1"), Rel + QStringLiteral("officeDocument"),
                                     QStringLiteral("word/document.xml"))})});
    // The defaults cover every .rels and .xml part; the overrides then give the Word-specific
    // types of the parts collected above.
    QString types = Declaration +
                    QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                   "content-types\"><Default Extension=\"rels\" ContentType=\""
                                   "application/vnd.openxmlformats-package.relationships+xml\"/>"
                                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/>");
    for (const QString& entry : overrides)
        types +=
            QStringLiteral("<Override PartName=\"%1\" ContentType=\"application/vnd.openxmlformats-"
                           "officedocument.wordprocessingml.%2\"/>")
                .arg(entry.section(u'|', 0, 0), entry.section(u'|', 1));
    // Prepended so it is the first entry written, since writeZip adds parts in list order.
    parts.prepend({QStringLiteral("[Content_Types].xml"), types + QStringLiteral("</Types>")});

    QList<QPair<QString, QByteArray>> bytes;
    for (const auto& [name, text] : parts)
        bytes.append({name, text.toUtf8()});
    return writeZip(path, bytes);
}

// Any existing file is removed first because ZIP_EXCL makes zip_open fail on an existing path. On
// any failed add or compression change, the archive is discarded and false is returned. Otherwise
// the result depends on zip_close, which is where libzip writes the data.
bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts,
              const QStringList& storedParts) {
    QFile::remove(path);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        return false;
    for (const auto& [name, content] : parts) {
        // With a last argument of 0, the source borrows content's bytes without freeing them. They
        // must live until zip_close, which holds because the parts list outlives the archive.
        zip_source_t* source =
            zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        // A null source becomes index -1, so the single check below covers both failures.
        const zip_int64_t index =
            source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
                   : -1;
        if (index < 0 ||
            (storedParts.contains(name) &&
             zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)) {
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

bool writeOdt(const QString& path, const QString& body, const QString& header) {
    const QString office = QStringLiteral(
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" office:version=\"1.3\"");
    // Every OpenDocument part carries the same namespace and version attributes from office; the
    // body is placed after the sequence declarations.
    const QString content =
        Declaration + QStringLiteral("<office:document-content %1><office:body><office:text>"
                                     "<text:sequence-decls/>%2</office:text></office:body>"
                                     "</office:document-content>")
                          .arg(office, body);
    const QString styles =
        Declaration + QStringLiteral("<office:document-styles %1><office:master-styles>"
                                     "<style:master-page style:name=\"Standard\"><style:header>"
                                     "<text:p>%2</text:p></style:header></style:master-page>"
                                     "</office:master-styles></office:document-styles>")
                          .arg(office, header);
    // The date and statistics are fixed and do not follow from body, so they need not match the
    // text the caller supplies.
    const QString meta =
        Declaration + QStringLiteral("<office:document-meta %1><office:meta>"
                                     "<meta:creation-date>2020-01-06T09:00:00</meta:creation-date>"
                                     "<meta:document-statistic meta:page-count=\"1\" "
                                     "meta:word-count=\"9\"/></office:meta></office:document-meta>")
                          .arg(office);
    // The manifest lists the root document plus content, styles and meta; it does not list
    // mimetype or itself.
    const QString manifest =
        Declaration +
        QStringLiteral(
            "<manifest:manifest "
            "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
            "manifest:version=\"1.3\"><manifest:file-entry manifest:full-path=\"/\" "
            "manifest:version=\"1.3\" "
            "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/><manifest:file-entry "
            "manifest:full-path=\"content.xml\" "
            "manifest:media-type=\"text/xml\"/><manifest:file-entry "
            "manifest:full-path=\"styles.xml\" "
            "manifest:media-type=\"text/xml\"/><manifest:file-entry "
            "manifest:full-path=\"meta.xml\" "
            "manifest:media-type=\"text/xml\"/></manifest:manifest>");
    return writeZip(
        path,
        {{QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.text")},
         {QStringLiteral("content.xml"), content.toUtf8()},
         {QStringLiteral("styles.xml"), styles.toUtf8()},
         {QStringLiteral("meta.xml"), meta.toUtf8()},
         {QStringLiteral("META-INF/manifest.xml"), manifest.toUtf8()}},
        {QStringLiteral("mimetype")});
}

// A database display field reading one column of table Header in database Headers. Its shown text
// is the column name in escaped angle brackets, e.g. "MedRecNo" shows <MedRecNo>.
QString odtField(const QString& column) {
    return QStringLiteral(
               "<text:database-display text:table-name=\"Header\" text:table-type=\"table\" "
               "text:column-name=\"%1\" "
               "text:database-name=\"Headers\">&lt;%1&gt;</text:database-display>")
        .arg(column);
}

// The closing tag keeps only the element name before the first blank, so attributes appear in
// opening tags alone. For example, nested("w:fldSimple w:instr=\"NEXT\"", 2, x) gives two opening
// tags with the attribute, then x, then </w:fldSimple> twice. A depth of zero or less returns
// inside unchanged, since repeated() then yields an empty string.
QString nested(const QString& element, int depth, const QString& inside) {
    const QString open = QStringLiteral("<%1>").arg(element);
    const QString close = QStringLiteral("</%1>").arg(element.section(u' ', 0, 0));
    return open.repeated(depth) + inside + close.repeated(depth);
}

QString paragraph(const QString& content) {
    return QStringLiteral("<w:p>%1</w:p>").arg(content);
}

// xml:space="preserve" keeps leading, trailing and doubled blanks; the text is escaped, while the
// properties are inserted as given.
QString textRun(const QString& text, const QString& properties) {
    return QStringLiteral("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>")
        .arg(runProperties(properties), escaped(text));
}

// The instruction is escaped because it sits in an attribute; the shown text becomes one run
// carrying the given properties.
QString simpleField(const QString& instruction, const QString& shown, const QString& properties) {
    return QStringLiteral("<w:fldSimple w:instr=\"%1\">%2</w:fldSimple>")
        .arg(escaped(instruction), textRun(shown, properties));
}

// Emits a begin run, then one instrText run per piece, a separate run, the shown text and an end
// run, all with the same properties. Pieces {"MERGEFIELD ", "Account"} give two instrText runs
// whose texts together form the instruction.
QString complexField(const QStringList& pieces, const QString& shown, const QString& properties) {
    const QString rPr = runProperties(properties);
    QString field = QStringLiteral("<w:r>%1<w:fldChar w:fldCharType=\"begin\"/></w:r>").arg(rPr);
    for (const QString& piece : pieces)
        field += QStringLiteral("<w:r>%1<w:instrText xml:space=\"preserve\">%2</w:instrText></w:r>")
                     .arg(rPr, escaped(piece));
    field += QStringLiteral("<w:r>%1<w:fldChar w:fldCharType=\"separate\"/></w:r>").arg(rPr);
    field += textRun(shown, properties);
    field += QStringLiteral("<w:r>%1<w:fldChar w:fldCharType=\"end\"/></w:r>").arg(rPr);
    return field;
}

// Matched by index with awkwardValues, which gives exactly one value for each of these thirteen
// names.
QStringList headerNames() {
    return {"Account",      "ReportType", "PatientFirstName",   "PatientLastName",
            "MedRecNo",     "PatientNo",  "DictatingPhysician", "AttendingPhysician",
            "VisitDate",    "ReportDate", "MiscField1",         "MiscField2",
            "TransInitials"};
}

// By position: the first value needs XML escaping, the third has a non-ASCII letter and double
// quotes, the sixth a control character, the eighth is empty and the eleventh has two blanks in a
// row.
QStringList awkwardValues() {
    return {QStringLiteral("Smith & Sons <Clinic>"),
            QStringLiteral("Discharge Summary"),
            QStringLiteral("Zo\u00eb \"Jo\""),
            QStringLiteral("O'Brien"),
            QStringLiteral("MR-1"),
            QStringLiteral("PN\u0001-2"),
            QStringLiteral("Dr. Anna M\u00fcller"),
            QString(),
            QStringLiteral("01/02/2024"),
            QStringLiteral("01/03/2024"),
            QStringLiteral("two  blanks"),
            QStringLiteral("jane q public"),
            QStringLiteral("DK")};
}

// Writes two lines, names then values. Each item is quoted, with inner quotes doubled, and each
// line ends in CR LF and is converted to Latin-1. For example, Zoë "Jo" is written as "Zoë ""Jo"""
// with one byte per character. item is taken by value, so replace() changes only the copy. Returns
// false when the file cannot be opened or nothing is written.
bool writeHeader(const QString& path, const QStringList& names, const QStringList& values) {
    auto line = [](const QStringList& items) {
        QStringList quoted;
        for (QString item : items)
            quoted.append(u'"' + item.replace(u'"', QStringLiteral("\"\"")) + u'"');
        return quoted.join(u',').toLatin1() + "\r\n";
    };
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(line(names) + line(values)) > 0;
}

QStringList readBackAsText(OfficeRunner& runner, const QStringList& documents) {
    return readBack(runner, documents, DocumentFormat::Text);
}

QStringList readBackThroughPdf(OfficeRunner& runner, const QStringList& documents) {
    return readBack(runner, documents, DocumentFormat::Pdf);
}

// Reads the "Pages:" line of pdfinfo's output; mid(6) skips those six characters before the
// number. Returns -1 when no such line appears.
int pdfPageCount(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(60000);
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

namespace {

// Probes by creating a file and removing it at once; true only when the open succeeded.
bool canWriteInto(const QString& folder) {
    QFile probe(folder + QStringLiteral("/.probe"));
    const bool writable = probe.open(QIODevice::WriteOnly);
    probe.remove();
    return writable;
}

// True only when chattr finished within ten seconds, exited normally and returned 0.
bool runChattr(const QString& flag, const QString& folder) {
    QProcess process;
    process.start(QStringLiteral("chattr"), {flag, folder});
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

// The mode leaves the owner read and execute only. If the probe then fails, the mode was enough.
// Otherwise the immutable flag is set and the folder probed again; the result is false when chattr
// fails or the folder is still writable.
bool makeReadOnly(const QString& folder) {
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!canWriteInto(folder))
        return true;
    return runChattr(QStringLiteral("+i"), folder) && !canWriteInto(folder);
}

// The immutable flag is cleared first, because the mode of an immutable folder cannot be changed.
// The chattr result is ignored, since the flag may never have been set.
void makeWritable(const QString& folder) {
    runChattr(QStringLiteral("-i"), folder);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool startVirtualDisplay(QProcess& display) {
    // Xvfb picks a free number and writes it to its standard output. It ends with the test even
    // when a time-out kills the test before its clean-up runs.
    display.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    display.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1280x1024x24")});
    // Waits up to ten seconds for the start, then up to twenty for the line with the display
    // number, in half-second steps.
    if (!display.waitForStarted(10000))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!display.canReadLine() && waited.elapsed() < 20000)
        display.waitForReadyRead(500);
    if (!display.canReadLine())
        return false;
    // Set in this process's environment, so programs started later inherit it. The Xvfb process
    // keeps running inside display, which the caller owns.
    qputenv("DISPLAY", ":" + display.readLine().trimmed());
    return true;
}

// Walks /proc and matches a process only when its command name is one of the two office names and
// its environment contains exactly this HOME= entry. Entries whose files cannot be opened, such as
// non-process folders or processes that have gone, are skipped. SIGKILL gives the matched
// processes no chance to clean up.
void killOfficeProcesses(const QString& home) {
    const QByteArray variable = "HOME=" + home.toLocal8Bit();
    for (const QString& pid :
         QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || !environ.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if ((name == "soffice.bin" || name == "oosplash") &&
            environ.readAll().split('\0').contains(variable))
            ::kill(pid.toInt(), SIGKILL);
    }
}

// Checks the programs in the given order on the search path and stops at the first one missing, so
// the message names a single package.
QString missingPrograms(std::initializer_list<std::pair<const char*, const char*>> programs) {
    for (const auto& [program, package] : programs) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QStringLiteral(
                       "the program %1 is missing: install the Debian package %2 (scripts/setup)")
                .arg(QLatin1String(program), QLatin1String(package));
    }
    return {};
}

} // namespace pv::test
