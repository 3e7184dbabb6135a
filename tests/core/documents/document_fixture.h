#pragma once
// Templates, headers and read-back for the document tests: .docx templates built here with each
// field form a word processor writes, a header file with awkward values, and reading documents
// back through LibreOffice (plain text, or PDF through pdftotext) to see what a user would see.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

namespace pv {
class OfficeRunner;
}

namespace pv::test {

struct DocxContent {
    QString body;      // inside w:body, before the section properties
    QString header;    // inside w:hdr; empty: no page header
    QString footer;    // inside w:ftr
    QString footnotes; // w:footnote elements after the separators; empty: no notes part
    QString settings;  // inside w:settings, after the mail merge
    bool mailMerge = true;
};

bool writeDocx(const QString& path, const DocxContent& docx);

// A minimal OpenDocument text: `body` inside office:text, `header` inside the default page
// style's header; meta.xml with a creation date and statistics; "mimetype" first and stored.
bool writeOdt(const QString& path, const QString& body, const QString& header);
QString odtField(const QString& column);

// Writes the named parts into a new zip archive, in order; stored (not compressed) when asked.
bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts,
              const QStringList& storedParts = {});

// `inside` wrapped in `depth` levels of the element ("text:span", or with attributes
// "w:fldSimple w:instr=\"NEXT\"").
QString nested(const QString& element, int depth, const QString& inside);

QString paragraph(const QString& content);
QString textRun(const QString& text, const QString& runProperties = {});
QString simpleField(const QString& instruction, const QString& shown,
                    const QString& runProperties = {});
// A complex field whose instruction comes in the given pieces, one run each.
QString complexField(const QStringList& instructionPieces, const QString& shown,
                     const QString& runProperties = {});

// The thirteen header names with values that need escaping, a non-ASCII letter, a control
// character, two blanks in a row and an empty value; written as the 8-bit text headers are.
QStringList headerNames();
QStringList awkwardValues();
bool writeHeader(const QString& path, const QStringList& names, const QStringList& values);

// Converts the documents with LibreOffice and returns each one's text ("<unreadable>" when the
// conversion failed). PDF text comes from pdftotext, so page headers and footers are in it.
QStringList readBackAsText(OfficeRunner& runner, const QStringList& documents);
QStringList readBackThroughPdf(OfficeRunner& runner, const QStringList& documents);
int pdfPageCount(const QString& pdf);

// Makes a folder unwritable even for the superuser (who ignores permissions): by its mode, and
// when that is not enough by the file system's immutable flag. False when neither works.
bool makeReadOnly(const QString& folder);
void makeWritable(const QString& folder);

// Starts Xvfb on a free display number and points DISPLAY at it, for an editor's windows;
// false when it did not start within its time.
bool startVirtualDisplay(QProcess& display);
// Kills every office process started with this HOME (the editors a test opened).
void killOfficeProcesses(const QString& home);

// Empty when every program (paired with its Debian package) is there, else a failure text
// naming the package of the first one missing.
QString missingPrograms(std::initializer_list<std::pair<const char*, const char*>> programs);

} // namespace pv::test
