#pragma once
// Counting a document's body text without the word processor: .docx and .odt packages.
// Paragraphs, words and characters are counted over the main text as a reader sees it (table
// cells included; page headers and footers, foot- and endnotes, comments, text boxes, deleted
// text and field instructions left out); only paragraphs holding text count.

#include <QDateTime>
#include <QString>
#include <optional>

namespace pv {

struct TextCounts {
    int paragraphs = 0;
    int words = 0;
    int characters = 0; // without spaces
    int charactersWithSpaces = 0;
    std::optional<QDateTime> created;
};

// Nothing (with the reason) for a file that is no readable .docx or .odt package.
std::optional<TextCounts> countDocumentText(const QString& path, QString* why);

} // namespace pv
