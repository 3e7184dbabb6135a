#pragma once
// The alternate text editor kept in filebinder.ini (section Startup, shared with the companion
// document manager): the program that opens attachments that are not word-processor files.

#include <QString>

namespace pv {

QString defaultTextEditor();

// At most 255 characters; the default when missing.
QString loadTextEditor(const QString& iniPath);
// An empty answer stores the default.
bool saveTextEditor(const QString& iniPath, const QString& editor);

} // namespace pv
