#pragma once
// Reading and writing the XML parts of a document package. Whitespace-only text is kept (the
// blank between two merge fields is such a text) and nothing is re-indented on saving, so every
// byte the merge does not touch stays as it was.

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

namespace pv {

class ZipPackage;

bool loadXmlPart(pugi::xml_document& document, const QByteArray& bytes, QString* error = nullptr);
QByteArray saveXmlPart(const pugi::xml_document& document);

// The same on a package's part; the error names the part.
bool readXmlPart(const ZipPackage& package, const QString& part, pugi::xml_document& document,
                 QString* error);
bool writeXmlPart(ZipPackage& package, const QString& part, const pugi::xml_document& document,
                  QString* error);

// Element names of one XML vocabulary under the prefix the part binds to its namespace (parts
// written by other programs may choose another prefix, or none).
class XmlNames {
public:
    XmlNames() = default;
    // The prefix the root element binds to one of the namespaces; `fallback` when it binds none
    // (an empty fallback: no prefix).
    XmlNames(pugi::xml_node root, std::initializer_list<const char*> namespaces,
             const char* fallback);
    // "w:r" for "r".
    std::string operator()(const char* local) const;
    bool is(pugi::xml_node node, const char* local) const;
    // Whether the root binds one of the namespaces (else the fallback prefix is unbound).
    bool bound() const { return m_bound; }

private:
    std::string m_prefix;
    bool m_bound = false;
};

} // namespace pv
