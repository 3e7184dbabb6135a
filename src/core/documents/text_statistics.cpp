#include "core/documents/text_statistics.h"

#include "core/documents/docx_fields.h"
#include "core/documents/package_relationships.h"
#include "core/documents/xml_part.h"
#include "core/documents/zip_package.h"

#include <QRegularExpression>

namespace pv {

namespace {

const char* const OfficeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const char* const TextNamespace = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const char* const MetaNamespace = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
const char* const CompatibilityNamespace =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";
const char* const DcTerms = "http://purl.org/dc/terms/";

void countParagraph(const QString& text, TextCounts& counts) {
    if (text.isEmpty())
        return;
    ++counts.paragraphs;
    bool inWord = false;
    for (const char32_t c : text.toUcs4()) {
        const bool blank = QChar::isSpace(c);
        if (c != u'\n')
            ++counts.charactersWithSpaces;
        if (!blank)
            ++counts.characters;
        if (!blank && !inWord)
            ++counts.words;
        inWord = !blank;
    }
}

// Word processors write fractions of any length and sometimes no zone (local time).
std::optional<QDateTime> parseDate(const QString& text) {
    static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    const QString trimmed = text.trimmed().replace(longFraction, QStringLiteral("\\1"));
    const QDateTime date = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

class DocxCounter {
public:
    explicit DocxCounter(pugi::xml_node root)
        : w(wordNames(root)), mc(root, {CompatibilityNamespace}, "mc") {}

    void countBody(pugi::xml_node node, TextCounts& counts) const {
        for (pugi::xml_node child : node.children()) {
            if (w.is(child, "p"))
                countParagraph(paragraphText(child), counts);
            else if (child.type() == pugi::node_element && !mc.is(child, "Fallback"))
                countBody(child, counts);
        }
    }

private:
    QString paragraphText(pugi::xml_node paragraph) const {
        QString text;
        collect(paragraph, text);
        return text;
    }

    void collect(pugi::xml_node node, QString& text) const {
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            if (w.is(child, "t"))
                text += QString::fromUtf8(child.text().get());
            else if (w.is(child, "tab"))
                text += u'\t';
            else if (w.is(child, "br") || w.is(child, "cr"))
                text += u'\n';
            else if (w.is(child, "noBreakHyphen"))
                text += u'-';
            else if (w.is(child, "sym"))
                text += QChar(0xfffc);
            else if (!w.is(child, "txbxContent") && !w.is(child, "del") &&
                     !mc.is(child, "Fallback"))
                collect(child, text);
        }
    }

    const XmlNames w;
    const XmlNames mc;
};

class OdtCounter {
public:
    explicit OdtCounter(pugi::xml_node root)
        : text(root, {TextNamespace}, "text"), office(root, {OfficeNamespace}, "office") {}

    void countBody(pugi::xml_node node, TextCounts& counts) const {
        for (pugi::xml_node child : node.children()) {
            if (text.is(child, "p") || text.is(child, "h"))
                countParagraph(paragraphText(child), counts);
            else if (child.type() == pugi::node_element && !text.is(child, "tracked-changes") &&
                     !office.is(child, "annotation") &&
                     !QByteArray(child.name()).startsWith("draw:"))
                countBody(child, counts);
        }
    }

private:
    QString paragraphText(pugi::xml_node paragraph) const {
        QString result;
        collect(paragraph, result);
        return result;
    }

    void collect(pugi::xml_node node, QString& result) const {
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata) {
                result += QString::fromUtf8(child.value());
            } else if (text.is(child, "s")) {
                result += QString(qMax(1, child.attribute(text("c").c_str()).as_int(1)), u' ');
            } else if (text.is(child, "tab")) {
                result += u'\t';
            } else if (text.is(child, "line-break")) {
                result += u'\n';
            } else if (child.type() == pugi::node_element && !text.is(child, "note") &&
                       !office.is(child, "annotation") &&
                       !QByteArray(child.name()).startsWith("draw:")) {
                collect(child, result);
            }
        }
    }

    const XmlNames text;
    const XmlNames office;
};

std::optional<TextCounts> countDocx(const ZipPackage& package, const QString& main, QString* why) {
    pugi::xml_document document;
    if (!readXmlPart(package, main, document, why))
        return std::nullopt;
    const pugi::xml_node root = document.document_element();
    TextCounts counts;
    DocxCounter(root).countBody(root.child(wordNames(root)("body").c_str()), counts);
    for (const Relationship& relationship : readRelationships(package, QString())) {
        pugi::xml_document core;
        if (!relationship.hasType("core-properties") ||
            !readXmlPart(package, resolveTarget(QString(), relationship.target), core, nullptr))
            continue;
        const XmlNames dcterms(core.document_element(), {DcTerms}, "dcterms");
        counts.created = parseDate(QString::fromUtf8(
            core.document_element().child(dcterms("created").c_str()).text().get()));
    }
    return counts;
}

std::optional<TextCounts> countOdt(const ZipPackage& package, QString* why) {
    pugi::xml_document document;
    if (!readXmlPart(package, QStringLiteral("content.xml"), document, why))
        return std::nullopt;
    const pugi::xml_node root = document.document_element();
    const XmlNames office(root, {OfficeNamespace}, "office");
    TextCounts counts;
    OdtCounter(root).countBody(root.child(office("body").c_str()).child(office("text").c_str()),
                               counts);
    pugi::xml_document meta;
    if (package.contains(QStringLiteral("meta.xml")) &&
        readXmlPart(package, QStringLiteral("meta.xml"), meta, nullptr)) {
        const pugi::xml_node metaRoot = meta.document_element();
        const XmlNames metaOffice(metaRoot, {OfficeNamespace}, "office");
        const XmlNames names(metaRoot, {MetaNamespace}, "meta");
        counts.created = parseDate(QString::fromUtf8(metaRoot.child(metaOffice("meta").c_str())
                                                         .child(names("creation-date").c_str())
                                                         .text()
                                                         .get()));
    }
    return counts;
}

} // namespace

std::optional<TextCounts> countDocumentText(const QString& path, QString* why) {
    const ZipPackage package(path, ZipPackage::Mode::Read);
    if (!package.isOpen()) {
        if (why)
            *why = QStringLiteral("not a .docx or .odt package");
        return std::nullopt;
    }
    const QString main = mainDocumentPart(package);
    if (!main.isEmpty() && package.contains(main))
        return countDocx(package, main, why);
    if (package.contains(QStringLiteral("content.xml")))
        return countOdt(package, why);
    if (why)
        *why = QStringLiteral("a package without a document in it");
    return std::nullopt;
}

} // namespace pv
