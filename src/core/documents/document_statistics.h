#pragma once
// Statistics of one document as the reports show them. Each count is either known or unknown
// (the word processor is missing, the file cannot be read); unknown is never shown as 0.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace pv {

struct DocumentStatistics {
    // Laid out by the word processor.
    std::optional<int> pages;
    std::optional<int> lines;
    // Counted over the body text (headers, footers, notes and text boxes left out); only
    // paragraphs holding text count.
    std::optional<int> paragraphs;
    std::optional<int> words;
    std::optional<int> characters; // without spaces
    std::optional<int> charactersWithSpaces;
    std::optional<QDateTime> created;
    QString problem; // why something asked for is unknown; empty when everything is known
};

enum class StatisticsDepth {
    Text,   // paragraphs, words, characters and the creation date
    Layout, // those plus pages and lines, which need the document laid out
};

struct StatisticsRun {
    QList<DocumentStatistics> documents; // one per path asked for, in the same order
    QString error;                       // a failure that concerns the whole run
    bool cancelled = false;              // the documents not yet read say so in `problem`
};

} // namespace pv
