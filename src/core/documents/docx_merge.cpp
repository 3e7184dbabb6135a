/*
 * Merges a .docx package in place. DocxMerge opens the zip for update and merges fields in the
 * main document part, inserting the extra text there. It then merges each internal header, footer,
 * footnotes and endnotes part the main part relates to. Next it drops the settings part's
 * mailMerge element with the relationships it referenced, stamps created and modified in the core
 * properties (adding a core part if there is none) and removes the template's counts from app.xml,
 * then commits. Each step stops at the first failure, whose text m_error keeps.
 */
#include "core/documents/docx_merge.h"

#include "core/documents/docx_fields.h"
#include "core/documents/package_relationships.h"
#include "core/documents/xml_part.h"
#include "core/documents/xml_walk.h"
#include "core/documents/zip_package.h"

namespace pv {

namespace {

const char* const CoreProperties =
    "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
const char* const CorePropertiesType =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
const char* const CorePropertiesContent =
    "application/vnd.openxmlformats-package.core-properties+xml";
const char* const DcTerms = "http://purl.org/dc/terms/";
const char* const SchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
const char* const ExtendedProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
const char* const DefaultCorePart = "docProps/core.xml";

class DocxMerge {
public:
    DocxMerge(const QString& path, const MergeValues& values, QStringList& notes)
        : m_package(path, ZipPackage::Mode::Update), m_values(values), m_notes(notes) {}

    // Returns an empty string on success, else the message for the user.
    QString run(const QString& insertText, const QDateTime& created) {
        if (!m_package.isOpen())
            return QStringLiteral("It is not a .docx package (%1).").arg(m_package.openError());
        const QString main = mainDocumentPart(m_package);
        if (main.isEmpty() || !m_package.contains(main))
            return QStringLiteral("It has no main document part.");
        if (!mergePart(main, insertText))
            return m_error;
        QString settings;
        // These are the main part's relationships. External ones point outside the package and are
        // skipped.
        for (const Relationship& relationship : readRelationships(m_package, main)) {
            if (relationship.external)
                continue;
            const QString part = resolveTarget(main, relationship.target);
            if (relationship.hasType("settings"))
                settings = part;
            const bool withFields =
                relationship.hasType("header") || relationship.hasType("footer") ||
                relationship.hasType("footnotes") || relationship.hasType("endnotes");
            // A related part missing from the package is passed over without error.
            if (withFields && m_package.contains(part) && !mergePart(part, {}))
                return m_error;
        }
        // The || chain stops at the first failing step, so commit runs only after every earlier
        // step has succeeded.
        if ((!settings.isEmpty() && !dropMailMerge(settings)) || !setCreated(created) ||
            !dropStaleCounts() || !m_package.commit(&m_error))
            return m_error;
        return {};
    }

    bool writeFailed() const { return m_package.writeFailed(); }

private:
    bool mergePart(const QString& part, const QString& insertText) {
        pugi::xml_document document;
        if (!readXmlPart(m_package, part, document, &m_error))
            return false;
        const pugi::xml_node root = document.document_element();
        mergeDocxFields(root, m_values, m_notes);
        // Only the call for the main part passes text; header, footer and note parts get an empty
        // string.
        if (!insertText.isEmpty()) {
            const XmlNames w = wordNames(root);
            insertDocxParagraphs(root.child(w("body").c_str()), w, insertText);
        }
        return writeXmlPart(m_package, part, document, &m_error);
    }

    // The merge settings point at the template's data source, which the document must not
    // ask for when it is opened.
    bool dropMailMerge(const QString& settingsPart) {
        pugi::xml_document settings;
        if (!readXmlPart(m_package, settingsPart, settings, &m_error))
            return false;
        const XmlNames w = wordNames(settings.document_element());
        // Only a mailMerge element directly under the settings root is looked for; without one
        // nothing is rewritten.
        const pugi::xml_node mailMerge = settings.document_element().child(w("mailMerge").c_str());
        if (!mailMerge)
            return true;
        QStringList ids;
        collectRelationshipIds(mailMerge, ids);
        removeNode(mailMerge);
        if (!writeXmlPart(m_package, settingsPart, settings, &m_error))
            return false;
        // The relationships the mailMerge referenced are removed from the settings part's
        // relationships. With no ids there is nothing more to do.
        return ids.isEmpty() || dropRelationships(relationshipsPartOf(settingsPart), ids);
    }

    static void collectRelationshipIds(pugi::xml_node root, QStringList& ids) {
        // Any attribute whose qualified name ends in ":id", such as r:id, counts, on the element
        // itself and on all its descendants.
        for (pugi::xml_node node = root; node; node = nextInDocument(node, root, true)) {
            for (pugi::xml_attribute attribute : node.attributes()) {
                if (QByteArray(attribute.name()).endsWith(":id"))
                    ids.append(QString::fromUtf8(attribute.value()));
            }
        }
    }

    // A missing relationships part means there is nothing to drop.
    bool dropRelationships(const QString& relationshipsPart, const QStringList& ids) {
        if (!m_package.contains(relationshipsPart))
            return true;
        pugi::xml_document relationships;
        if (!readXmlPart(m_package, relationshipsPart, relationships, &m_error))
            return false;
        pugi::xml_node root = relationships.document_element();
        for (pugi::xml_node node = root.first_child(); node;) {
            const pugi::xml_node next = node.next_sibling();
            if (ids.contains(QString::fromUtf8(node.attribute("Id").value())))
                removeNode(node);
            node = next;
        }
        return writeXmlPart(m_package, relationshipsPart, relationships, &m_error);
    }

    QString corePropertiesPart() {
        // An empty source part reads the package's own relationships, where the core properties
        // are registered.
        for (const Relationship& relationship : readRelationships(m_package, QString())) {
            if (relationship.hasType("core-properties"))
                return resolveTarget(QString(), relationship.target);
        }
        return {};
    }

    // The new document's creation date is the merge's, which the turnaround reports measure.
    bool setCreated(const QDateTime& created) {
        QString part = corePropertiesPart();
        pugi::xml_document core;
        // With no core part found, a new part at docProps/core.xml is registered first, and its
        // XML is then built in memory from a fresh root.
        if (part.isEmpty() || !m_package.contains(part)) {
            part = QString::fromLatin1(DefaultCorePart);
            if (!addCorePropertiesPart(part))
                return false;
            pugi::xml_node root = core.append_child("cp:coreProperties");
            root.append_attribute("xmlns:cp") = CoreProperties;
        } else if (!readXmlPart(m_package, part, core, &m_error)) {
            return false;
        }
        pugi::xml_node root = core.document_element();
        const XmlNames dcterms = bind(root, DcTerms, "dcterms");
        const XmlNames xsi = bind(root, SchemaInstance, "xsi");
        // The time is converted to UTC, so the ISO form ends in "Z". The same stamp goes into both
        // created and modified.
        const QByteArray stamp = created.toUTC().toString(Qt::ISODate).toLatin1();
        for (const char* name : {"created", "modified"}) {
            pugi::xml_node element = root.child(dcterms(name).c_str());
            if (!element)
                element = root.append_child(dcterms(name).c_str());
            pugi::xml_attribute type = element.attribute(xsi("type").c_str());
            if (!type)
                type = element.append_attribute(xsi("type").c_str());
            // Sets the type to W3CDTF under whatever prefix dcterms is bound to in this part.
            type = dcterms("W3CDTF").c_str();
            element.text().set(stamp.constData());
        }
        return writeXmlPart(m_package, part, core, &m_error);
    }

    static XmlNames bind(pugi::xml_node root, const char* uri, const char* prefix) {
        XmlNames names(root, {uri}, prefix);
        // Declares the namespace on the root with the given prefix only when the root has no
        // binding for uri.
        if (!names.bound())
            root.append_attribute((std::string("xmlns:") + prefix).c_str()) = uri;
        return names;
    }

    bool addCorePropertiesPart(const QString& part) {
        pugi::xml_document types;
        if (!readXmlPart(m_package, QStringLiteral("[Content_Types].xml"), types, &m_error))
            return false;
        pugi::xml_node override = types.document_element().append_child("Override");
        // Content-type part names are absolute, hence the leading slash.
        override.append_attribute("PartName") = ('/' + part.toStdString()).c_str();
        override.append_attribute("ContentType") = CorePropertiesContent;
        pugi::xml_document relationships;
        const QString relationshipsPart = relationshipsPartOf(QString());
        if (!readXmlPart(m_package, relationshipsPart, relationships, &m_error))
            return false;
        pugi::xml_node relationship = relationships.document_element().append_child("Relationship");
        relationship.append_attribute("Id") = "rIdMergedCore";
        relationship.append_attribute("Type") = CorePropertiesType;
        relationship.append_attribute("Target") = part.toStdString().c_str();
        // Both parts are read before either is written, so a failed read leaves both unchanged.
        return writeXmlPart(m_package, QStringLiteral("[Content_Types].xml"), types, &m_error) &&
               writeXmlPart(m_package, relationshipsPart, relationships, &m_error);
    }

    // The template's page, word and line counts describe the template, not this document.
    bool dropStaleCounts() {
        const QString part = QStringLiteral("docProps/app.xml");
        if (!m_package.contains(part))
            return true;
        pugi::xml_document app;
        if (!readXmlPart(m_package, part, app, &m_error))
            return false;
        pugi::xml_node root = app.document_element();
        const XmlNames names(root, {ExtendedProperties}, "");
        for (const char* count :
             {"Pages", "Words", "Characters", "CharactersWithSpaces", "Lines", "Paragraphs"}) {
            // The while loop removes every copy of each count element, not just the first.
            while (pugi::xml_node node = root.child(names(count).c_str()))
                removeNode(node);
        }
        return writeXmlPart(m_package, part, app, &m_error);
    }

    ZipPackage m_package;
    const MergeValues& m_values;
    QStringList& m_notes;
    QString m_error;
};

} // namespace

PackageMergeResult mergeDocxPackage(const QString& path, const MergeValues& values,
                                    const QString& insertText, const QDateTime& created,
                                    QStringList& notes) {
    DocxMerge merge(path, values, notes);
    const QString error = merge.run(insertText, created);
    // The write-failure flag is set only together with an error, and only when the package reports
    // that writing failed.
    return {error, !error.isEmpty() && merge.writeFailed()};
}

} // namespace pv
