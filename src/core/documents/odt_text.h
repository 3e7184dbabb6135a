#pragma once
// Writing text into OpenDocument paragraphs, where runs of blanks, tabs and line breaks must be
// elements (text:s, text:tab, text:line-break) or the reader would fold them away.

#include "core/documents/xml_part.h"

#include <QString>
#include <pugixml.hpp>

namespace pv {

XmlNames odfTextNames(pugi::xml_node root);

// Inserts the text before `before` (at the end of `parent` when `before` is empty).
void insertOdfText(const XmlNames& text, pugi::xml_node parent, pugi::xml_node before,
                   const QString& value);

} // namespace pv
