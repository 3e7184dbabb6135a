#pragma once
// The file cipher shared with the dictation service and the administrator's tool: AES-256 in
// ECB mode over the whole file with PKCS#7 padding, the key folded from a pass phrase. The
// file has no header, length or checksum, so the format must never change.

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>

namespace pv {

class UserInterface;

inline constexpr int kCipherKeyBytes = 32;
inline constexpr int kCipherBlockBytes = 16;
using CipherKey = std::array<unsigned char, kCipherKeyBytes>;

// Outcome of a cipher step: an empty error means success.
struct CipherResult {
    QString error;
    bool outputFailed = false; // the output could not be written (not the cipher's fault)
    bool ok() const { return error.isEmpty(); }
};

// Folds a pass phrase onto 32 zero bytes: key[i mod 32] ^= passPhrase[i].
CipherKey foldKey(const QByteArray& passPhrase);

// One installed key and whole-file encryption and decryption with it. The key is wiped by
// Burn() and when the object goes away.
class FileCipher {
public:
    FileCipher() = default;
    ~FileCipher();
    FileCipher(const FileCipher&) = delete;
    FileCipher& operator=(const FileCipher&) = delete;

    // Derives and installs the key; the pass phrase must have 1 to 255 bytes.
    CipherResult InitialiseString(const QByteArray& passPhrase);
    // Both write to a temporary file beside the output and rename it into place on success, so
    // a failure never leaves a partial output under the real name.
    CipherResult EncFile(const QString& inputPath, const QString& outputPath);
    // Refuses input that is not whole blocks or whose padding does not check out.
    CipherResult DecFile(const QString& inputPath, const QString& outputPath);
    void Burn();

private:
    CipherKey m_key{};
    bool m_keySet = false;
};

// One whole file with the given pass phrase; the key is wiped afterwards.
CipherResult encryptFile(const QString& inputPath, const QString& outputPath,
                         const QByteArray& passPhrase);
CipherResult decryptFile(const QString& inputPath, const QString& outputPath,
                         const QByteArray& passPhrase);
// The same for a pass phrase held as text: its Windows-1252 bytes, wiped after use; text the
// code page cannot hold is refused.
CipherResult encryptFileWithPassword(const QString& inputPath, const QString& outputPath,
                                     const QString& password);
CipherResult decryptFileWithPassword(const QString& inputPath, const QString& outputPath,
                                     const QString& password);

// The upload's encryption of a local file with the EncryptPassword setting. Errors go to the
// caller.
CipherResult EncryptAttachment(const QString& sourcePath, const QString& destinationPath,
                               const QString& encryptPassword, UserInterface& ui);

// The download's decryption of a file whose name ends in "_". An empty source is copied
// unchanged. A failure is written to the log and shown as "Error: Decrypting " + destination;
// the result tells the caller whether the destination holds the plaintext.
bool DecryptAttachment(const QString& sourcePath, const QString& destinationPath,
                       const QString& encryptPassword, UserInterface& ui,
                       const std::function<void(const QString&)>& writeLog);

} // namespace pv
