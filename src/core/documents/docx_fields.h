#pragma once
// Mail-merge fields in the XML of one .docx part (document, header, footer, foot- or endnotes),
// as word processors write them: `w:fldSimple`, and complex fields whose begin, instruction
// (possibly split over several runs), separator, shown result and end are separate runs.

#include "core/documents/merge_values.h"
#include "core/documents/xml_part.h"

#include <QStringList>
#include <pugixml.hpp>

namespace pv {

XmlNames wordNames(pugi::xml_node root);

// Replaces each MERGEFIELD by its value, formatted like the field's shown result. Other fields
// (PAGE, NUMPAGES, DATE, ...) stay. Fields that steer a merge (IF, NEXT, ...) and fields
// holding other fields are replaced by what they showed. `notes` gets a line for each field
// that was not simply filled (an unknown name, a field kept as shown).
void mergeDocxFields(pugi::xml_node root, const MergeValues& values, QStringList& notes);

// Puts the text at the start of the body, one paragraph per line.
void insertDocxParagraphs(pugi::xml_node body, const XmlNames& w, const QString& text);

} // namespace pv
