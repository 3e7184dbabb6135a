/*
 * Wraps a libzip archive: parts are read under a size cap, and written parts are queued until
 * commit. write keeps each new content in m_pending because libzip reads it only when commit
 * closes the archive. After commit, successful or not, the handle is gone and later calls fail. An
 * archive dropped without a successful commit is discarded unchanged.
 */
#include "core/documents/zip_package.h"

#include <QFile>
#include <cerrno>
#include <zip.h>

namespace pv {

namespace {

QString zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The archive is written to a temporary file that then replaces it; a full disk can also show
// as a failed seek in that file.
bool isWriteError(zip_error_t* error) {
    const int code = zip_error_code_zip(error);
    const int system =
        zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
    return code == ZIP_ER_TMPOPEN || code == ZIP_ER_WRITE || code == ZIP_ER_CLOSE ||
           code == ZIP_ER_RENAME || system == ENOSPC || system == EDQUOT;
}

} // namespace

ZipPackage::ZipPackage(const QString& path, Mode mode) : m_path(path) {
    int code = 0;
    // Both modes check the archive's consistency, and neither creates a missing file.
    const int flags = mode == Mode::Read ? ZIP_RDONLY | ZIP_CHECKCONS : ZIP_CHECKCONS;
    m_zip = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!m_zip)
        m_openError = zipErrorText(code);
}

ZipPackage::~ZipPackage() {
    // zip_discard drops the queued changes, so a package that was never committed leaves the file
    // as it was.
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipPackage::contains(const QString& name) const {
    return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

std::optional<QByteArray> ZipPackage::read(const QString& name, QString* error) const {
    auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = QStringLiteral("%1: %2").arg(name, why);
        return std::nullopt;
    };
    if (!m_zip)
        return fail(m_openError);
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), 0);
    if (index < 0)
        return fail(QStringLiteral("missing"));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return fail(QString::fromUtf8(zip_strerror(m_zip)));
    // Checked against the directory before anything is unpacked; the message gives the cap in MB,
    // which is 128.
    if (stat.size > zip_uint64_t(MaxPackagePartBytes))
        return fail(QStringLiteral("larger than %1 MB unpacked").arg(MaxPackagePartBytes >> 20));
    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        return fail(QString::fromUtf8(zip_strerror(m_zip)));
    // The size in the directory is not trusted: reading stops one byte past it.
    QByteArray content(qsizetype(stat.size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    zip_int64_t got = 0;
    // Reading ends when the buffer is full, at the end of the entry (0) or on an error (negative).
    // If the directory says 10 bytes and the stream holds 11 or more, all 11 buffer bytes fill and
    // the size check fails; a stream of 9 fails it too.
    while (filled < content.size() && (got = zip_fread(file, content.data() + filled,
                                                       zip_uint64_t(content.size() - filled))) > 0)
        filled += qsizetype(got);
    // The error text is taken before zip_fclose frees the file.
    const QString readError = got < 0 ? QString::fromUtf8(zip_file_strerror(file)) : QString();
    zip_fclose(file);
    if (got < 0)
        return fail(readError);
    if (filled != qsizetype(stat.size))
        return fail(QStringLiteral("size does not match the archive directory"));
    content.truncate(filled);
    return content;
}

bool ZipPackage::write(const QString& name, const QByteArray& content, QString* error) {
    if (!m_zip) {
        if (error)
            *error = m_openError;
        return false;
    }
    // std::list never moves its elements, so the buffer that libzip will read at commit stays
    // where it is.
    const QByteArray& kept = m_pending.emplace_back(content);
    zip_source_t* source = zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    const QByteArray entry = name.toUtf8();
    const zip_int64_t index = zip_name_locate(m_zip, entry.constData(), 0);
    // An existing entry is replaced in place and keeps its position; a new entry goes at the end.
    const bool done =
        source &&
        (index >= 0 ? zip_file_replace(m_zip, zip_uint64_t(index), source, ZIP_FL_ENC_UTF_8) == 0
                    : zip_file_add(m_zip, entry.constData(), source, ZIP_FL_ENC_UTF_8) >= 0);
    if (!done) {
        if (error)
            *error = QString::fromUtf8(zip_strerror(m_zip));
        if (source)
            zip_source_free(source);
        return false;
    }
    return true;
}

bool ZipPackage::commit(QString* error) {
    if (!m_zip) {
        if (error)
            *error = m_openError;
        return false;
    }
    if (zip_close(m_zip) != 0) {
        if (error)
            *error = QString::fromUtf8(zip_strerror(m_zip));
        // The error is classified before zip_discard frees the archive and the error it holds.
        m_writeFailed = isWriteError(zip_get_error(m_zip));
        zip_discard(m_zip);
        m_zip = nullptr;
        return false;
    }
    // A successful zip_close has already freed the archive, and the pending buffers are no longer
    // needed.
    m_zip = nullptr;
    m_pending.clear();
    return true;
}

} // namespace pv
