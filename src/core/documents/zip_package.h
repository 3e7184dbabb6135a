#pragma once
// A document package (.docx, .odt) as a zip archive: reading its parts with a size cap, so a
// zip bomb cannot exhaust memory, and replacing or adding parts in place. Entries that are not
// replaced keep their bytes, compression and order (an .odt's stored "mimetype" stays first).

#include <QByteArray>
#include <QString>
#include <list>
#include <optional>

struct zip;

namespace pv {

// Largest part the program unpacks; real document parts stay far below it.
inline constexpr qint64 MaxPackagePartBytes = 128LL * 1024 * 1024;

class ZipPackage {
public:
    enum class Mode { Read, Update };

    ZipPackage(const QString& path, Mode mode);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Empty when the archive opened; otherwise why not.
    QString openError() const { return m_openError; }
    bool isOpen() const { return m_zip != nullptr; }

    bool contains(const QString& name) const;
    // The part's bytes; nothing (with the reason) when it is missing, too large or damaged.
    std::optional<QByteArray> read(const QString& name, QString* error = nullptr) const;

    // Replaces the part, or adds it at the end; written by commit().
    bool write(const QString& name, const QByteArray& content, QString* error = nullptr);
    // Writes the archive with its new parts (Update mode).
    bool commit(QString* error = nullptr);
    // After a failed commit: whether writing the archive failed (a full disk, say) rather than
    // reading the parts it keeps.
    bool writeFailed() const { return m_writeFailed; }

private:
    zip* m_zip = nullptr;
    QString m_path;
    QString m_openError;
    bool m_writeFailed = false;
    // libzip reads the new contents only when the archive is written.
    std::list<QByteArray> m_pending;
};

} // namespace pv
