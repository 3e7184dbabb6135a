#pragma once
// Where a merge builds a document: beside its final place under a "~" name (listings skip such
// names), a copy of a .docx or .odt template, or a folder for a .doc template's conversions.
// A merge killed half-way leaves its scratch behind, the job's header values in it.

#include <QString>

namespace pv {

// The templates for QTemporaryFile and QTemporaryDir in the document's folder.
QString scratchFileTemplate(const QString& folder, const QString& suffix);
QString scratchFolderTemplate(const QString& folder);

// Removes the scratch killed merges left in the folder. Only for a folder no other merge writes
// into at the same time.
void removeLeftoverScratch(const QString& folder);

} // namespace pv
