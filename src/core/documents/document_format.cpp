/*
 * Maps each DocumentFormat to its file extension and office export filter through one table, and
 * checks files the office wrote. A package must open and hold its main part. A .doc must start
 * with the compound signature. A PDF needs a header and an end marker. A text file need only
 * exist.
 */
#include "core/documents/document_format.h"

#include "core/documents/package_relationships.h"
#include "core/documents/zip_package.h"

#include <QFile>
#include <QFileInfo>

namespace pv {

namespace {

const QByteArray CompoundSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");

QByteArray headOf(const QString& path, qint64 bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

bool isCompletePdf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.read(5).startsWith("%PDF-"))
        return false;
    // Only the last 1024 bytes, or the whole of a shorter file, are searched for the end marker.
    const qint64 tail = qMin<qint64>(file.size(), 1024);
    file.seek(file.size() - tail);
    return file.read(tail).contains("%%EOF");
}

struct Conversion {
    DocumentFormat format;
    const char* extension;
    const char* filter; // the office's export filter
};

constexpr Conversion Conversions[] = {
    {DocumentFormat::Docx, "docx", "MS Word 2007 XML"},
    {DocumentFormat::Odt, "odt", "writer8"},
    {DocumentFormat::Doc, "doc", "MS Word 97"},
    {DocumentFormat::Pdf, "pdf", "writer_pdf_Export"},
    {DocumentFormat::Text, "txt", "Text (encoded):UTF8"},
};

Conversion conversionOf(DocumentFormat format) {
    for (const Conversion& conversion : Conversions) {
        if (conversion.format == format)
            return conversion;
    }
    // A format missing from the table falls back to the first entry, Docx.
    return Conversions[0];
}

} // namespace

QString extensionOf(DocumentFormat format) {
    return QString::fromLatin1(conversionOf(format).extension);
}

QString conversionFilterOf(DocumentFormat format) {
    const Conversion conversion = conversionOf(format);
    // Example: Pdf gives "pdf:writer_pdf_Export".
    return QStringLiteral("%1:%2").arg(QLatin1String(conversion.extension),
                                       QLatin1String(conversion.filter));
}

bool looksComplete(const QString& path, DocumentFormat format) {
    if (!QFileInfo(path).isFile())
        return false;
    switch (format) {
    case DocumentFormat::Docx: {
        const ZipPackage package(path, ZipPackage::Mode::Read);
        // The main part's name comes from the package's relationships, so a package that opens but
        // lacks that part counts as incomplete.
        return package.isOpen() && package.contains(mainDocumentPart(package));
    }
    case DocumentFormat::Odt: {
        const ZipPackage package(path, ZipPackage::Mode::Read);
        return package.isOpen() && package.contains(QStringLiteral("content.xml"));
    }
    case DocumentFormat::Doc:
        return isCompoundDocument(path);
    case DocumentFormat::Pdf:
        return isCompletePdf(path);
    case DocumentFormat::Text:
        break;
    }
    return true;
}

bool isCompoundDocument(const QString& path) {
    return headOf(path, CompoundSignature.size()) == CompoundSignature;
}

} // namespace pv
