/*
 * Builds the data folder that the custom report tests run on, one StoredJob at a time, and reads
 * back what the report wrote. add() puts each job on disk: a voice file with its size and file
 * date, an optional header file in the service's code page, and a document that is either raw
 * bytes or a generated .docx. load() then runs the real local scan over that folder into list, so
 * jobs must be added before it. context() bundles the folder, settings, scripted UI, list and
 * writer for the report code, and report() and reportedNames() read report1.txt back afterwards.
 */
#include "custom_report_store.h"

#include "../documents/document_fixture.h"
#include "core/jobs/job_name.h"
#include "core/jobs/local_store.h"
#include "core/settings/code_page.h"
#include "core/settings/data_folder.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pv::test {

namespace {

// The header file's first line: thirteen quoted column names ending in CRLF, in the same order as
// the thirteen values headerValues() returns. quoted() supplies the second line.
const QByteArray HeaderNames =
    "\"Account\",\"ReportType\",\"PatientFirstName\",\"PatientLastName\",\"MedRecNo\","
    "\"PatientNo\",\"DictatingPhysician\",\"AttendingPhysician\",\"VisitDate\",\"ReportDate\","
    "\"MiscField1\",\"MiscField2\",\"TransInitials\"\r\n";
// The user code passed to the derived header and document names in add(). It equals the code of
// the third permission record the constructor builds.
const QString UserCode = QStringLiteral("00451");

// One permission record: the code, then the name padded to 25 characters, then the whole padded to
// 45. For example, "00451" and "Dana Keyworth" give 5 + 25 = 30 characters plus 15 spaces.
// leftJustified does not cut here, so a name longer than 25 characters is kept whole and makes a
// longer record.
QString record(const QString& code, const QString& name) {
    return (code + name.leftJustified(25, u' ')).leftJustified(45, u' ');
}

// Headers are written in the service's code page.
QByteArray quoted(const QStringList& values) {
    // The loop takes each value by copy, so replace() works on the copy and leaves the caller's
    // list alone. An embedded quote is doubled, so a"b becomes "a""b".
    QStringList fields;
    for (QString value : values)
        fields << u'"' + value.replace(u'"', QStringLiteral("\"\"")) + u'"';
    // If the text cannot be put into the code page, value_or yields an empty array, and the line
    // is then just CRLF rather than a failure.
    return toCodePage(fields.join(u',')).value_or(QByteArray()) + "\r\n";
}

// '&' is replaced first; done the other way round, the '&' inside "&lt;" would be escaped again.
// For example, "a<b&c" becomes "a&lt;b&amp;c".
QString escaped(QString text) {
    return text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"));
}

// setFileTime needs an open file, so the file is opened read-write first. If the open fails, the
// date is never set and the result is false.
bool setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(when, QFileDevice::FileModificationTime);
}

} // namespace

QStringList headerValues(const QString& account, const QString& reportType, const QString& first,
                         const QString& last, const QString& medRecNo, const QString& patientNo,
                         const QString& dictating, const QString& attending, const QString& misc1,
                         const QString& misc2, const QString& initials) {
    // Slots 8 and 9 (VisitDate and ReportDate in HeaderNames) are always left empty, so every list
    // has exactly thirteen entries.
    return {account,   reportType, first,     last,  medRecNo, patientNo, dictating,
            attending, QString(),  QString(), misc1, misc2,    initials};
}

// Builds the four parts of a minimal .docx package: content types, package relationships, the
// document body and the core properties. writeZip stores them under their package paths, and its
// result is the return value.
bool writeReportDocx(const QString& path, const QStringList& paragraphs, const QDateTime& created) {
    QString body;
    // One w:p per paragraph with its text XML-escaped. xml:space="preserve" keeps leading,
    // trailing and repeated spaces as written.
    for (const QString& text : paragraphs)
        body += QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>")
                    .arg(escaped(text));
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/docProps/core.xml\" "
        "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/></Types>";
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"word/document.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/"
        "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
        "</Relationships>";
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body>" +
        body.toUtf8() + "</w:body></w:document>";
    // An invalid time leaves core.xml with no dcterms:created element. add() uses this for jobs
    // whose creationDate is false.
    const QByteArray createdElement = created.isValid()
                                          ? "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
                                                created.toUTC().toString(Qt::ISODate).toUtf8() +
                                                "</dcterms:created>"
                                          : QByteArray();
    const QByteArray core =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/"
        "metadata/core-properties\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" +
        createdElement + "</cp:coreProperties>";
    return writeZip(path, {{QStringLiteral("[Content_Types].xml"), types},
                           {QStringLiteral("_rels/.rels"), rels},
                           {QStringLiteral("word/document.xml"), document},
                           {QStringLiteral("docProps/core.xml"), core}});
}

// Returns the expected bytes either way, so the caller's comparison is what fails. On a mismatch
// the actual bytes are first written under the build folder for inspection.
QByteArray expectedCustomReport(const QByteArray& actual, const QString& fileName) {
    const QByteArray expected =
        readBytes(qEnvironmentVariable("PARLEVOX_SOURCE_DIR") +
                  QStringLiteral("/tests/core/reports/expected/") + fileName);
    if (actual != expected) {
        const QDir kept(qEnvironmentVariable("PARLEVOX_BINARY_DIR") +
                        QStringLiteral("/report-actual"));
        // mkpath(".") creates the report-actual folder itself, along with any missing parents.
        kept.mkpath(QStringLiteral("."));
        writeBytes(kept.filePath(fileName), actual);
    }
    return expected;
}

// The local folder layout is created before any job is added. The four permission records pair the
// dictator and user codes used in the job names with display names.
CustomReportStore::CustomReportStore() {
    createLocalFolders(data.path());
    // The jobs carry fixed dates, months old; none may be hidden by its age.
    settings.FilterDays = 100000;
    permissions = {record("10021", "Dr. Elin Farrow"), record("10022", "Dr. Tomas Quill"),
                   record("00451", "Dana Keyworth"), record("00452", "Remy Halvorsen")};
    // LibreOfficeWriter gets the settings, an empty log and an "office" path under the home
    // folder. context() hands it to the report by dereferencing this pointer.
    writer = std::make_unique<LibreOfficeWriter>(settings, LibreOfficeWriter::Log(),
                                                 QDir::home().filePath(QStringLiteral("office")));
}

// Files go on disk in this order: voice file, header, document. The first failed write returns
// false, and files already written stay.
bool CustomReportStore::add(const StoredJob& job) {
    // The voice file sits under Type<type>/<name>; mkpath creates that job-type folder. For
    // example, type 1 and "x.wav" give Type1/x.wav.
    const QString voice = path(QStringLiteral("Type%1/%2").arg(job.type).arg(job.name));
    QDir().mkpath(QFileInfo(voice).path());
    // The size is kilobytes times 1024 bytes of 'v'; the default 60 gives 61440 bytes. The file
    // date is set after writing, because writing would change it again.
    if (!writeBytes(voice, QByteArray(job.kilobytes * 1024, 'v')) ||
        !setModified(voice, job.modified))
        return false;
    // An empty header list means no header file for this job.
    if (!job.header.isEmpty() &&
        !writeBytes(path("Headers/" + DerivedHeaderName(job.name, UserCode, "Header")),
                    HeaderNames + quoted(job.header)))
        return false;
    const QString document =
        path("Documents/" +
             DerivedDocumentName(job.name, UserCode, false, "Report", job.documentExtension));
    // Raw documentBytes take precedence over a generated .docx. Without bytes, a valid created
    // time is what asks for a .docx, and creationDate only decides whether that time goes into
    // core.xml. With neither, the job has no document and add() still succeeds.
    if (!job.documentBytes.isEmpty())
        return writeBytes(document, job.documentBytes);
    if (job.created.isValid())
        return writeReportDocx(document, job.paragraphs,
                               job.creationDate ? job.created : QDateTime());
    return true;
}

void CustomReportStore::load() {
    // The folder, settings, permissions, list and ui are handed to the real scan, which fills list
    // from what add() put on disk.
    LocalStore store{data.path(), settings, permissions, list, ui, 10, {}};
    LoadLocalFiles(store, QString());
    // What the scan showed is not the report's.
    ui.busyLines.clear();
    ui.busyShownCount = 0;
    ui.processEventsCount = 0;
}

CustomReportContext CustomReportStore::context() {
    return CustomReportContext{ReportContext{data.path(), settings, ui}, list, busyCancel, *writer};
}

QByteArray CustomReportStore::report() const {
    // The custom report is read from report1.txt in the data folder. A missing file yields
    // whatever readBytes returns for it.
    return readBytes(path(QStringLiteral("report1.txt")));
}

// Job lines are those between the first line starting with "-----" and either the next such line
// or the first blank line. Each contributes its first 20 characters, trimmed.
QStringList CustomReportStore::reportedNames() const {
    QStringList names;
    bool inBody = false;
    for (const QByteArray& line : report().split('\n')) {
        // The report is split on '\n', and a trailing '\r' is dropped, so both CRLF and LF lines
        // compare the same.
        const QString text = QString::fromUtf8(line).chopped(line.endsWith('\r') ? 1 : 0);
        if (text.startsWith(QStringLiteral("-----"))) {
            if (inBody)
                break;
            inBody = true;
        } else if (inBody) {
            if (text.trimmed().isEmpty())
                break;
            names << text.left(20).trimmed();
        }
    }
    return names;
}

} // namespace pv::test
