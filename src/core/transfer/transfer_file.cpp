#include "core/transfer/transfer_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace pv {

namespace {
const QString Pattern = QStringLiteral("transfer-XXXXXX.tmp");
} // namespace

TransferFile::TransferFile(const QString& dataFolder)
    : m_file(std::make_unique<QTemporaryFile>(QDir(dataFolder).filePath(Pattern))) {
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

void removeLeftoverTransferFiles(const QString& dataFolder) {
    const QDir folder(dataFolder);
    // With what was being written into one: an engine's partial download or a cipher's output,
    // both named after it.
    const QString leftovers =
        QString(Pattern).replace(QStringLiteral("XXXXXX"), QStringLiteral("??????")) + u'*';
    for (const QString& name : folder.entryList({leftovers}, QDir::Files | QDir::System))
        QFile::remove(folder.filePath(name));
}

} // namespace pv
