#pragma once
// The relationship parts of an Office Open XML package (`_rels/*.rels`): which part is the main
// document, which parts are its headers, footers and notes, which data source a template names.

#include <QList>
#include <QString>

namespace pv {

class ZipPackage;

struct Relationship {
    QString id;
    QString type;   // a URI; compare its last segment with hasType()
    QString target; // as written; a part name after resolveTarget()
    bool external = false;

    bool hasType(const char* lastSegment) const;
};

// "word/_rels/document.xml.rels" for "word/document.xml"; "_rels/.rels" for the package ("").
QString relationshipsPartOf(const QString& part);
// The part a relative or absolute target of `sourcePart`'s relationships names.
QString resolveTarget(const QString& sourcePart, const QString& target);

// The relationships of `sourcePart`; none when it has no relationship part.
QList<Relationship> readRelationships(const ZipPackage& package, const QString& sourcePart);

// The main document part (usually "word/document.xml"); empty when the package names none.
QString mainDocumentPart(const ZipPackage& package);

} // namespace pv
