#pragma once
// A private-profile INI file: sections and keys matched without regard to case, values kept
// as they stand (no quoting; surrounding blanks are dropped on reading, as the profile
// functions do), every other line of the file kept in place and in order on writing. Text is
// UTF-8. A missing or unreadable file reads as empty, so every read gives its default.
//
// The file is read when the object is made and again before every write, so a write merges
// with whatever another writer left in the file. Writes replace the file atomically; a
// failed write leaves the old file as it was.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace pv {

class IniFile {
public:
    explicit IniFile(const QString& path);

    const QString& path() const { return m_path; }

    // The stored value; nullopt when the section or the key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    // Every key of the section with its value, in file order; empty when the section is
    // missing. One pass, for callers that read many keys.
    QList<std::pair<QString, QString>> entries(const QString& section) const;
    // A value that is not a decimal integer reads as the default.
    int readInt(const QString& section, const QString& key, int defaultValue) const;
    // A non-zero integer is true; a missing or non-numeric value gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Each write returns false, and changes nothing on disk, when the file cannot be written
    // or when a name or value would break the file's line structure (a line break, a "=" in a
    // key, a "]" in a section name).
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInt(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    // Several keys of one section in one atomic write; new keys are added in the given order.
    bool writeStrings(const QString& section, const QList<std::pair<QString, QString>>& values);

private:
    struct Range {
        qsizetype first; // the section's header line
        qsizetype end;   // one past its last line
    };

    bool load();
    bool save() const;
    std::optional<Range> findSection(const QString& section) const;
    std::optional<qsizetype> findKey(const Range& range, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    QString m_path;
    QList<QByteArray> m_lines; // as read, without line ends
    QByteArray m_lineEnd = "\n";
    bool m_hasBom = false;
};

} // namespace pv
