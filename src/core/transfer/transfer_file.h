#pragma once
// The temporary transfer file: every download lands in one and every encrypted upload is
// written to one before it goes up. Each transfer has its own, under a fresh name in the data
// folder, so two transfers (or two clients sharing the folder) never write into the same file.
// It is readable by its owner only and is gone when the object goes away, whatever happened.

#include <QString>
#include <memory>

class QTemporaryFile;

namespace pv {

class TransferFile {
public:
    // Makes an empty file "transfer-XXXXXX.tmp" in the data folder.
    explicit TransferFile(const QString& dataFolder);
    ~TransferFile();
    TransferFile(const TransferFile&) = delete;
    TransferFile& operator=(const TransferFile&) = delete;

    // False when the file could not be made; errorString() says why.
    bool isValid() const;
    QString path() const;
    QString errorString() const;

private:
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_valid = false;
};

// Removes the transfer files a client that stopped mid-transfer left in the data folder, with
// what was being written into them. Only for a data folder this client holds the lock of: then no
// transfer of anyone else is running in it.
void removeLeftoverTransferFiles(const QString& dataFolder);

} // namespace pv
