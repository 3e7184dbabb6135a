/*
 * Reads Office Open XML relationship parts from a ZipPackage and turns their targets into part
 * names. Part names are package paths without a leading slash: relationshipsPartOf() maps a part
 * to its .rels part, readRelationships() parses that part, and resolveTarget() resolves a target
 * against the source part's folder. mainDocumentPart() applies them to the package root.
 */
#include "core/documents/package_relationships.h"

#include "core/documents/xml_part.h"
#include "core/documents/zip_package.h"

#include <QDir>

namespace pv {

// Matches the last URI segment after a slash; e.g. a type ending "/relationships/officeDocument"
// matches "officeDocument" but not "Document".
bool Relationship::hasType(const char* lastSegment) const {
    return type.endsWith(u'/' + QLatin1String(lastSegment));
}

// Splits at the last slash: "word/document.xml" gives "word/" and "document.xml". With no slash,
// slash is -1, so the folder is empty and mid(0) is the whole name, which gives "_rels/.rels" for
// "".
QString relationshipsPartOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : part.left(slash + 1);
    return folder + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// A leading slash makes the target absolute from the package root; otherwise it is joined to the
// source part's folder and cleaned, e.g. "media/a.png" from "word/document.xml" gives
// "word/media/a.png", while "../x" from "document.xml" stays "../x" and so gives an empty result.
QString resolveTarget(const QString& sourcePart, const QString& target) {
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = sourcePart.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
    QString resolved = QDir::cleanPath(folder + target);
    // A target climbing out of the package names nothing in it.
    return resolved.startsWith(QLatin1String("..")) ? QString() : resolved;
}

QList<Relationship> readRelationships(const ZipPackage& package, const QString& sourcePart) {
    const QString part = relationshipsPartOf(sourcePart);
    if (!package.contains(part))
        return {};
    const std::optional<QByteArray> bytes = package.read(part);
    pugi::xml_document document;
    // An unreadable or malformed part gives no relationships, the same as a missing one.
    if (!bytes || !loadXmlPart(document, *bytes))
        return {};
    QList<Relationship> relationships;
    for (pugi::xml_node node : document.document_element().children()) {
        // Children are matched by local name, so any namespace prefix is accepted; other elements
        // are skipped.
        if (QByteArray(node.name()).split(':').last() != "Relationship")
            continue;
        Relationship relationship;
        relationship.id = QString::fromUtf8(node.attribute("Id").value());
        relationship.type = QString::fromUtf8(node.attribute("Type").value());
        relationship.target = QString::fromUtf8(node.attribute("Target").value());
        // TargetMode is compared without regard to case; a missing attribute reads as empty, which
        // counts as internal.
        relationship.external = QByteArray(node.attribute("TargetMode").value())
                                    .compare("External", Qt::CaseInsensitive) == 0;
        relationships.append(relationship);
    }
    return relationships;
}

// The first internal officeDocument relationship of the package root wins; without one,
// word/document.xml is used when the package holds it.
QString mainDocumentPart(const ZipPackage& package) {
    for (const Relationship& relationship : readRelationships(package, QString())) {
        if (relationship.hasType("officeDocument") && !relationship.external)
            return resolveTarget(QString(), relationship.target);
    }
    return package.contains(QStringLiteral("word/document.xml"))
               ? QStringLiteral("word/document.xml")
               : QString();
}

} // namespace pv
