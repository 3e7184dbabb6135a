#pragma once
// The values a document is merged with: a job's header file, each value named by the field name
// in the same place on the first line. Values are cleaned of control characters, which would
// make the document unreadable.

#include <QHash>
#include <QString>
#include <optional>

namespace pv {

class MergeValues {
public:
    MergeValues() = default;
    void set(const QString& name, const QString& value);
    // Field names match without regard to case; nothing for a name the header does not have.
    std::optional<QString> value(const QString& name) const;

private:
    QHash<QString, QString> m_values;
};

// Nothing (with the reason) when the file is not a valid header.
std::optional<MergeValues> readMergeValues(const QString& headerPath, QString* error);

// Drops every control character except tab and line feed (kept as a tab and a line break).
QString withoutControlCharacters(const QString& text);

// The lines of a text to put into a document, one paragraph each: any line end ends a line, a
// final line end adds no empty paragraph, control characters are dropped.
QStringList paragraphLines(const QString& text);

} // namespace pv
