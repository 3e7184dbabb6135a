/*
 * Moves pugixml documents between bytes and package parts, and resolves the prefix a part binds to
 * a namespace so element names can be built and compared.
 */
#include "core/documents/xml_part.h"

#include "core/documents/zip_package.h"

#include <cstring>
#include <string>

namespace pv {

namespace {

struct ByteWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override {
        bytes.append(static_cast<const char*>(data), qsizetype(size));
    }
};

} // namespace

bool loadXmlPart(pugi::xml_document& document, const QByteArray& bytes, QString* error) {
    // parse_ws_pcdata keeps whitespace-only text, and parse_declaration keeps the declaration as a
    // node. Saving writes that node back, since format_no_declaration only stops pugixml from
    // adding one of its own.
    const unsigned options =
        pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration | pugi::parse_doctype;
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.constData(), size_t(bytes.size()), options, pugi::encoding_utf8);
    if (!result && error)
        *error = QStringLiteral("%1 at byte %2")
                     .arg(QString::fromUtf8(result.description()))
                     .arg(result.offset);
    return bool(result);
}

QByteArray saveXmlPart(const pugi::xml_document& document) {
    ByteWriter writer;
    // format_raw adds no indentation or line breaks.
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.bytes;
}

bool readXmlPart(const ZipPackage& package, const QString& part, pugi::xml_document& document,
                 QString* error) {
    QString why;
    const std::optional<QByteArray> bytes = package.read(part, &why);
    if (bytes && loadXmlPart(document, *bytes, &why))
        return true;
    if (error)
        *error = bytes ? QStringLiteral("%1: %2").arg(part, why) : why;
    return false;
}

bool writeXmlPart(ZipPackage& package, const QString& part, const pugi::xml_document& document,
                  QString* error) {
    return package.write(part, saveXmlPart(document), error);
}

XmlNames::XmlNames(pugi::xml_node root, std::initializer_list<const char*> namespaces,
                   const char* fallback)
    : m_prefix(*fallback ? std::string(fallback) + ':' : std::string()) {
    for (pugi::xml_attribute attribute : root.attributes()) {
        const char* name = attribute.name();
        for (const char* uri : namespaces) {
            if (std::strcmp(attribute.value(), uri) != 0)
                continue;
            if (std::strcmp(name, "xmlns") == 0)
                m_prefix.clear();
            else if (std::strncmp(name, "xmlns:", 6) == 0)
                m_prefix = std::string(name + 6) + ':';
            else
                continue;
            m_bound = true;
            return;
        }
    }
}

std::string XmlNames::operator()(const char* local) const {
    return m_prefix + local;
}

bool XmlNames::is(pugi::xml_node node, const char* local) const {
    const char* name = node.name();
    // With the prefix "text:", "text:p" matches "p" and "text:page" does not. An empty prefix
    // compares the whole name.
    return std::strncmp(name, m_prefix.data(), m_prefix.size()) == 0 &&
           std::strcmp(name + m_prefix.size(), local) == 0;
}

} // namespace pv
