#pragma once
// The word processor as the program drives it, except that opening a document for editing is
// only recorded: merges are real, no editor window is started. For tests that link the documents
// library.

#include "core/documents/libreoffice_writer.h"

#include <QStringList>

namespace pv::test {

class RecordingWriter : public LibreOfficeWriter {
public:
    using LibreOfficeWriter::LibreOfficeWriter;
    QStringList opened;
    DocumentOutcome openForEditing(const QString& path) override {
        opened << path;
        return {};
    }
};

} // namespace pv::test
