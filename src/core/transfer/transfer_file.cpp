#include "core/transfer/transfer_file.h"

#include <QDir>
#include <QTemporaryFile>

namespace pv {

TransferFile::TransferFile(const QString& dataFolder)
    : m_file(std::make_unique<QTemporaryFile>(
          QDir(dataFolder).filePath(QStringLiteral("transfer-XXXXXX.tmp")))) {
    // Created 0600. Closed at once: the engines and the cipher write it by its name, which
    // stays reserved for this transfer until the object goes away.
    m_valid = m_file->open();
    m_file->close();
}

TransferFile::~TransferFile() = default;

bool TransferFile::isValid() const {
    return m_valid;
}

QString TransferFile::path() const {
    return m_file->fileName();
}

QString TransferFile::errorString() const {
    return m_file->errorString();
}

} // namespace pv
