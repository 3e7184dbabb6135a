#pragma once
// The formats the adapter converts between, and how to tell that a file the office wrote is a
// complete document of its format (the office exits 0 even when it wrote nothing).

#include <QString>

namespace pv {

enum class DocumentFormat { Docx, Odt, Doc, Pdf, Text };

QString extensionOf(DocumentFormat format);
// The office's --convert-to argument.
QString conversionFilterOf(DocumentFormat format);

bool looksComplete(const QString& path, DocumentFormat format);

// The first bytes of an old Word (compound) document.
bool isCompoundDocument(const QString& path);

} // namespace pv
