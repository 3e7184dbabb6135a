/*
 * Fills an .odt template in place. The package is opened for update, and content.xml (required)
 * and styles.xml (optional, where the page headers and footers are) are each parsed, have their
 * database-display fields replaced by values and other database-* fields unwrapped, and are
 * written back. Optional text goes before the body's first content, and meta.xml gets a new
 * creation date and loses its statistics. Each step stops at the first failure with its message in
 * m_error, and notes about missing or kept fields go to the caller's list.
 */
#include "core/documents/odt_merge.h"

#include "core/documents/odt_text.h"
#include "core/documents/xml_part.h"
#include "core/documents/xml_walk.h"
#include "core/documents/zip_package.h"

namespace pv {

namespace {

const char* const OfficeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const char* const MetaNamespace = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";

class OdtMerge {
public:
    OdtMerge(const QString& path, const MergeValues& values, QStringList& notes)
        : m_package(path, ZipPackage::Mode::Update), m_values(values), m_notes(notes) {}

    // Returns an empty string on success, otherwise the first failure's message.
    QString run(const QString& insertText, const QDateTime& created) {
        if (!m_package.isOpen())
            return QStringLiteral("It is not an .odt package (%1).").arg(m_package.openError());
        if (!m_package.contains(QStringLiteral("content.xml")))
            return QStringLiteral("It has no content part.");
        // Only content.xml takes the insert text; styles.xml is merged with none.
        if (!mergePart(QStringLiteral("content.xml"), insertText))
            return m_error;
        // Headers and footers live with the page styles.
        if (m_package.contains(QStringLiteral("styles.xml")) &&
            !mergePart(QStringLiteral("styles.xml"), {}))
            return m_error;
        if (!setCreated(created) || !m_package.commit(&m_error))
            return m_error;
        return {};
    }

    bool writeFailed() const { return m_package.writeFailed(); }

private:
    // Reads, rewrites and writes back one part; false means m_error holds the reason from reading
    // or writing.
    bool mergePart(const QString& part, const QString& insertText) {
        pugi::xml_document document;
        if (!readXmlPart(m_package, part, document, &m_error))
            return false;
        const pugi::xml_node root = document.document_element();
        const XmlNames text = odfTextNames(root);
        mergeFields(text, root);
        if (!insertText.isEmpty())
            insertParagraphs(text, root, insertText);
        return writeXmlPart(m_package, part, document, &m_error);
    }

    // What a kept field showed moves into its place unwalked, as it was shown.
    void mergeFields(const XmlNames& text, pugi::xml_node root) {
        // The next node is fetched before the current one is replaced or unwrapped, since both
        // take it out of the tree; the last argument is false for exactly those two kinds.
        for (pugi::xml_node node = root.first_child(); node;) {
            const bool display = text.is(node, "database-display");
            // Any other element whose name starts with the text prefix's database- is kept as
            // shown rather than filled.
            const bool kept =
                !display && QByteArray(node.name()).startsWith(text("database-").c_str());
            const pugi::xml_node next = nextInDocument(node, root, !display && !kept);
            if (display)
                replaceField(text, node);
            else if (kept)
                keepShown(node);
            node = next;
        }
    }

    void replaceField(const XmlNames& text, pugi::xml_node field) {
        const QString name =
            QString::fromUtf8(field.attribute(text("column-name").c_str()).value());
        // A column missing from the values still removes the field, leaving empty text and a note.
        const std::optional<QString> value = m_values.value(name);
        if (!value)
            m_notes.append(
                QStringLiteral("Merge field \"%1\" is not in the header; left empty").arg(name));
        insertOdfText(text, field.parent(), field, value.value_or(QString()));
        removeNode(field);
    }

    void keepShown(pugi::xml_node field) {
        m_notes.append(
            QStringLiteral("Field %1 kept as it was shown").arg(QString::fromUtf8(field.name())));
        pugi::xml_node parent = field.parent();
        // Taking first_child each time moves the children out in their order, each one before the
        // field, until the field is empty.
        while (pugi::xml_node child = field.first_child())
            parent.insert_move_before(child, field);
        parent.remove_child(field);
    }

    void insertParagraphs(const XmlNames& text, pugi::xml_node root, const QString& insertText) {
        const XmlNames office(root, {OfficeNamespace}, "office");
        // Only office:body/office:text takes the insert; a part without it is left unchanged.
        pugi::xml_node body = root.child(office("body").c_str()).child(office("text").c_str());
        if (!body)
            return;
        // Declarations come first in the body; the text goes before its first content.
        const pugi::xml_node anchor = body.find_child([&](pugi::xml_node n) {
            // A table is matched by any prefix ending in :table, since it is not in the text
            // namespace.
            return text.is(n, "p") || text.is(n, "h") || text.is(n, "list") ||
                   text.is(n, "section") || QByteArray(n.name()).endsWith(":table");
        });
        // Every line becomes its own text:p before the same anchor, so the lines keep their order;
        // with no anchor they are appended to the body.
        for (const QString& line : paragraphLines(insertText)) {
            pugi::xml_node paragraph = anchor ? body.insert_child_before(text("p").c_str(), anchor)
                                              : body.append_child(text("p").c_str());
            insertOdfText(text, paragraph, {}, line);
        }
    }

    // The new document's creation date is the merge's; the template's counts are stale.
    bool setCreated(const QDateTime& created) {
        const QString part = QStringLiteral("meta.xml");
        // A package without meta.xml keeps its metadata as it is, and the merge still succeeds.
        if (!m_package.contains(part))
            return true;
        pugi::xml_document meta;
        if (!readXmlPart(m_package, part, meta, &m_error))
            return false;
        pugi::xml_node root = meta.document_element();
        const XmlNames office(root, {OfficeNamespace}, "office");
        const XmlNames names(root, {MetaNamespace}, "meta");
        pugi::xml_node properties = root.child(office("meta").c_str());
        if (!properties)
            properties = root.append_child(office("meta").c_str());
        // Every statistics element is removed, not just the first.
        while (pugi::xml_node statistics = properties.child(names("document-statistic").c_str()))
            removeNode(statistics);
        pugi::xml_node date = properties.child(names("creation-date").c_str());
        if (!date)
            date = properties.append_child(names("creation-date").c_str());
        date.text().set(created.toUTC().toString(Qt::ISODate).toLatin1().constData());
        return writeXmlPart(m_package, part, meta, &m_error);
    }

    ZipPackage m_package;
    const MergeValues& m_values;
    QStringList& m_notes;
    QString m_error;
};

} // namespace

PackageMergeResult mergeOdtPackage(const QString& path, const MergeValues& values,
                                   const QString& insertText, const QDateTime& created,
                                   QStringList& notes) {
    OdtMerge merge(path, values, notes);
    const QString error = merge.run(insertText, created);
    // A write failure is reported only alongside an error, so a success never claims one.
    return {error, !error.isEmpty() && merge.writeFailed()};
}

} // namespace pv
