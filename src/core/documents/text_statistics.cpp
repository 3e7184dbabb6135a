/*
 * Counts the body text of a .docx or .odt package and reads its creation date without the word
 * processor. Each counter walks the body with nextInDocument, so deep nesting costs no stack. A
 * paragraph's visible text is gathered by addText, whose result also decides whether the walk
 * enters a node, and countParagraph tallies it. The date comes from the core-properties part or
 * meta.xml; when that is missing or unreadable it stays empty.
 */
#include "core/documents/text_statistics.h"

#include "core/documents/docx_fields.h"
#include "core/documents/package_relationships.h"
#include "core/documents/xml_part.h"
#include "core/documents/xml_walk.h"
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

// Empty text adds nothing, not even a paragraph, but whitespace-only text does count as one. Words
// are runs of non-space characters, and each code point counts once (toUcs4). Line breaks are left
// out of charactersWithSpaces but tabs are not. For "a  b\n": words 2, characters 2,
// charactersWithSpaces 4.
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
    // Qt's ISO parsing takes milliseconds only, so digits past the third are dropped: ".1234567"
    // becomes ".123". Text that still does not parse, empty text included, gives nothing.
    static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    const QString trimmed = text.trimmed().replace(longFraction, QStringLiteral("\\1"));
    const QDateTime date = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

class DocxCounter {
public:
    explicit DocxCounter(pugi::xml_node root)
        : w(wordNames(root)), mc(root, {CompatibilityNamespace}, "mc") {}

    void countBody(pugi::xml_node body, TextCounts& counts) const {
        for (pugi::xml_node node = body.first_child(); node;) {
            const bool paragraph = w.is(node, "p");
            if (paragraph)
                countParagraph(paragraphText(node), counts);
            // Only elements other than paragraphs are entered, tables for instance, so a
            // paragraph's content is read once, through paragraphText. mc:Fallback is skipped, so
            // only the other branch of alternate content is walked. A missing body is a null node
            // and leaves every count at zero.
            node = nextInDocument(node, body, !paragraph && !mc.is(node, "Fallback"));
        }
    }

private:
    QString paragraphText(pugi::xml_node paragraph) const {
        QString text;
        for (pugi::xml_node node = paragraph.first_child(); node;)
            node = nextInDocument(node, paragraph, addText(node, text));
        return text;
    }

    // Adds what the node shows to the text; true when what it holds is the paragraph's text too.
    bool addText(pugi::xml_node node, QString& text) const {
        if (node.type() != pugi::node_element)
            return false;
        // w:t is added whole and not entered. An element that matches no branch, such as
        // w:instrText, is entered, but its text children are not elements, so field instructions
        // add nothing. w:sym adds one U+FFFC, which counts as a character and, standing alone, as
        // a word.
        if (w.is(node, "t"))
            text += QString::fromUtf8(node.text().get());
        else if (w.is(node, "tab"))
            text += u'\t';
        else if (w.is(node, "br") || w.is(node, "cr"))
            text += u'\n';
        else if (w.is(node, "noBreakHyphen"))
            text += u'-';
        else if (w.is(node, "sym"))
            text += QChar(0xfffc);
        else
            return !w.is(node, "txbxContent") && !w.is(node, "del") && !mc.is(node, "Fallback");
        return false;
    }

    const XmlNames w;
    const XmlNames mc;
};

class OdtCounter {
public:
    explicit OdtCounter(pugi::xml_node root)
        : text(root, {TextNamespace}, "text"), office(root, {OfficeNamespace}, "office") {}

    void countBody(pugi::xml_node body, TextCounts& counts) const {
        for (pugi::xml_node node = body.first_child(); node;) {
            const bool paragraph = text.is(node, "p") || text.is(node, "h");
            if (paragraph)
                countParagraph(paragraphText(node), counts);
            // Tracked changes hold deleted text, and annotations and drawings hold none of the
            // body's; every other non-paragraph element, a list or table for instance, is entered.
            node = nextInDocument(
                node, body, !paragraph && !text.is(node, "tracked-changes") && holdsBodyText(node));
        }
    }

private:
    QString paragraphText(pugi::xml_node paragraph) const {
        QString result;
        for (pugi::xml_node node = paragraph.first_child(); node;)
            node = nextInDocument(node, paragraph, addText(node, result));
        return result;
    }

    // Adds what the node shows to the text; true when what it holds is the paragraph's text too.
    bool addText(pugi::xml_node node, QString& result) const {
        // Text nodes are added as they stand, whitespace-only ones included, since parts are
        // parsed with parse_ws_pcdata. text:s stands for c spaces, at least one: c="3" adds three,
        // while a missing, zero or negative c adds one. Other elements, spans for instance, are
        // entered unless they are notes, annotations or drawings.
        if (node.type() == pugi::node_pcdata)
            result += QString::fromUtf8(node.value());
        else if (text.is(node, "s"))
            result += QString(qMax(1, node.attribute(text("c").c_str()).as_int(1)), u' ');
        else if (text.is(node, "tab"))
            result += u'\t';
        else if (text.is(node, "line-break"))
            result += u'\n';
        else
            return node.type() == pugi::node_element && !text.is(node, "note") &&
                   holdsBodyText(node);
        return false;
    }

    // Annotations and drawings hold none of the body's text.
    bool holdsBodyText(pugi::xml_node node) const {
        return !office.is(node, "annotation") && !QByteArray(node.name()).startsWith("draw:");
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
    // Relationships are read with an empty source. Each core-properties relationship whose part
    // reads sets the date, so the last such part decides, and a part without dcterms:created
    // leaves none. Read failures here are not reported.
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
    // meta.xml is optional: when it is absent or unreadable, the counts come back without a date.
    // The date sits at office:meta/meta:creation-date.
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

// The .docx test comes first and holds only when mainDocumentPart names a part that the archive
// contains. why is set only on failure.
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
