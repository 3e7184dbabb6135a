/*
 * Encrypts and decrypts whole files with AES-256-ECB through OpenSSL. It streams 1 MiB chunks from
 * a QFile into a QSaveFile, which is committed only after every step has succeeded. FileCipher
 * holds the key folded from the pass phrase: InitialiseString must succeed before EncFile or
 * DecFile, and Burn wipes the key. The free functions make a cipher per call, key it, run one step
 * and wipe it; the password variants first turn text into Windows-1252 bytes and wipe those too.
 * The attachment helpers add event processing, the empty-file copy and the failure report.
 */
#include "core/jobs/file_cipher.h"

#include "core/settings/code_page.h"
#include "core/settings/private_files.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <vector>

namespace pv {

namespace {

const QString kKeyNotSet = QStringLiteral("Rijndael: Key not set");
const QString kKeyLength = QStringLiteral("Rijndael: Key must be between 1 and 255 bytes");
const QString kInputNotFound = QStringLiteral("Rijndael: Input file not found");
const QString kOutputNotOpened = QStringLiteral("Rijndael: Could not open output file");
const QString kWriteFailed = QStringLiteral("Rijndael: Error writing output file");
const QString kReadFailed = QStringLiteral("Rijndael: Error reading input file");
const QString kNotWholeBlocks =
    QStringLiteral("Rijndael: Input length is not a multiple of 16 bytes (damaged file)");
const QString kBadPadding =
    QStringLiteral("Rijndael: Invalid padding (wrong pass phrase or damaged file)");
const QString kCipherFailed = QStringLiteral("Rijndael: Cipher failure");
const QString kNotInCodePage =
    QStringLiteral("Rijndael: The pass phrase holds characters outside the Windows-1252 code page");

constexpr int kMaxPassPhraseBytes = 255;
// Large chunks keep the per-call overhead small; a multiple of the block size, so only the
// last chunk of a file can hold a partial block.
constexpr qint64 kChunkBytes = 1024 * 1024;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// XOR folding wraps long phrases around: in a 40-byte phrase, bytes 32 to 39 fold into key[0] to
// key[7]. The key is zero-filled first, so bytes past a shorter phrase stay zero.
void foldInto(const QByteArray& passPhrase, CipherKey& key) {
    key.fill(0);
    for (qsizetype i = 0; i < passPhrase.size(); ++i)
        key[i % kCipherKeyBytes] ^= static_cast<unsigned char>(passPhrase[i]);
}

CipherContext makeContext(const CipherKey& key, bool encrypt) {
    // An empty pointer means failure, whether allocation failed or OpenSSL rejected the setup;
    // callers report it as kCipherFailed.
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        return context;
    // ECB uses no IV, hence the null; the last argument picks encryption (1) or decryption (0).
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, key.data(), nullptr,
                          encrypt ? 1 : 0) != 1)
        context.reset();
    return context;
}

// Reads until the buffer is full or the input ends; -1 on a read error.
qint64 readChunk(QFile& input, char* buffer, qint64 size) {
    // A read may return fewer bytes than asked, so it loops. A count below `size` on return means
    // the input ended, and callers stop on that.
    qint64 filled = 0;
    while (filled < size) {
        const qint64 got = input.read(buffer + filled, size - filled);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        filled += got;
    }
    return filled;
}

bool writeAll(QSaveFile& output, const unsigned char* data, qint64 size) {
    return output.write(reinterpret_cast<const char*>(data), size) == size;
}

struct OpenFiles {
    QFile input;
    QSaveFile output;
    CipherResult open() {
        // Unbuffered: whole chunks are read straight into the caller's buffer.
        if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return {kInputNotFound};
        if (!openPrivate(output))
            return {kOutputNotOpened, true};
        return {};
    }
    CipherResult commit() {
        return commitWhole(output) ? CipherResult{} : CipherResult{kWriteFailed, true};
    }
};

// Validates the PKCS#7 padding of the last plaintext block; gives its length or -1.
int paddingLength(const unsigned char* lastBlock) {
    // Example: a block ending in three bytes of value 3 gives 3. A last byte of 0 or above 16
    // gives -1, and so does any of the last n bytes differing from n.
    const int length = lastBlock[kCipherBlockBytes - 1];
    if (length == 0 || length > kCipherBlockBytes)
        return -1;
    for (int i = kCipherBlockBytes - length; i < kCipherBlockBytes; ++i) {
        if (lastBlock[i] != length)
            return -1;
    }
    return length;
}

using CipherStep = CipherResult (FileCipher::*)(const QString&, const QString&);

CipherResult runWithPassPhrase(CipherStep step, const QString& inputPath, const QString& outputPath,
                               const QByteArray& passPhrase) {
    FileCipher cipher;
    const CipherResult keyed = cipher.InitialiseString(passPhrase);
    if (!keyed.ok())
        return keyed;
    const CipherResult result = (cipher.*step)(inputPath, outputPath);
    // The key is wiped whatever the step returned; the destructor wipes it again.
    cipher.Burn();
    return result;
}

// The setting holds text; the cipher works on its code-page bytes, as the service's tools do,
// and wipes them after use.
CipherResult runWithPassword(CipherStep step, const QString& inputPath, const QString& outputPath,
                             const QString& password) {
    std::optional<QByteArray> encoded = toCodePage(password);
    if (!encoded)
        return {kNotInCodePage};
    QByteArray& passPhrase = *encoded;
    const CipherResult result = runWithPassPhrase(step, inputPath, outputPath, passPhrase);
    // Wipes the encoded bytes in place before the QByteArray frees them.
    OPENSSL_cleanse(passPhrase.data(), static_cast<size_t>(passPhrase.size()));
    return result;
}

bool copyUnchanged(const QString& sourcePath, const QString& destinationPath) {
    // An existing destination is removed first, and a failed removal counts as failure.
    if (QFileInfo::exists(destinationPath) && !QFile::remove(destinationPath))
        return false;
    return copyPrivate(sourcePath, destinationPath);
}

} // namespace

CipherKey foldKey(const QByteArray& passPhrase) {
    CipherKey key;
    foldInto(passPhrase, key);
    return key;
}

FileCipher::~FileCipher() {
    Burn();
}

CipherResult FileCipher::InitialiseString(const QByteArray& passPhrase) {
    // The limit counts bytes, not characters.
    if (passPhrase.isEmpty() || passPhrase.size() > kMaxPassPhraseBytes)
        return {kKeyLength};
    foldInto(passPhrase, m_key);
    m_keySet = true;
    return {};
}

void FileCipher::Burn() {
    OPENSSL_cleanse(m_key.data(), m_key.size());
    m_keySet = false;
}

CipherResult FileCipher::EncFile(const QString& inputPath, const QString& outputPath) {
    if (!m_keySet)
        return {kKeyNotSet};
    OpenFiles files{QFile(inputPath), QSaveFile(outputPath)};
    if (CipherResult opened = files.open(); !opened.ok())
        return opened;
    CipherContext context = makeContext(m_key, true);
    if (!context)
        return {kCipherFailed};

    QByteArray plain(kChunkBytes, Qt::Uninitialized);
    // With padding on, EncryptUpdate can emit up to one block more than it was given, hence the
    // spare block.
    std::vector<unsigned char> sealed(kChunkBytes + kCipherBlockBytes);
    for (;;) {
        const qint64 got = readChunk(files.input, plain.data(), kChunkBytes);
        if (got < 0)
            return {kReadFailed};
        int sealedBytes = 0;
        if (EVP_EncryptUpdate(context.get(), sealed.data(), &sealedBytes,
                              reinterpret_cast<const unsigned char*>(plain.constData()),
                              static_cast<int>(got)) != 1)
            return {kCipherFailed};
        if (!writeAll(files.output, sealed.data(), sealedBytes))
            return {kWriteFailed, true};
        // A short chunk means the input ended. A file of exactly one chunk takes one more pass,
        // which reads 0 bytes.
        if (got < kChunkBytes)
            break;
    }
    int paddingBytes = 0;
    // Final pads the buffered tail into one last block; an input that is a multiple of 16, an
    // empty one included, gains a whole 16-byte padding block.
    if (EVP_EncryptFinal_ex(context.get(), sealed.data(), &paddingBytes) != 1)
        return {kCipherFailed};
    if (!writeAll(files.output, sealed.data(), paddingBytes))
        return {kWriteFailed, true};
    return files.commit();
}

CipherResult FileCipher::DecFile(const QString& inputPath, const QString& outputPath) {
    if (!m_keySet)
        return {kKeyNotSet};
    OpenFiles files{QFile(inputPath), QSaveFile(outputPath)};
    if (CipherResult opened = files.open(); !opened.ok())
        return opened;
    CipherContext context = makeContext(m_key, false);
    if (!context)
        return {kCipherFailed};
    // Padding is off so that OpenSSL hands back every block; paddingLength checks the padding
    // below instead.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);

    // The last deciphered block is held back at the front of the buffer until the input ends,
    // because only then is it known to carry the padding.
    QByteArray sealed(kChunkBytes, Qt::Uninitialized);
    std::vector<unsigned char> plain(kChunkBytes + kCipherBlockBytes);
    bool holdingBlock = false;
    for (;;) {
        const qint64 got = readChunk(files.input, sealed.data(), kChunkBytes);
        if (got < 0)
            return {kReadFailed};
        // Every chunk before the last is a full 1 MiB, a multiple of 16, so only the last chunk
        // can fail this test.
        if (got % kCipherBlockBytes != 0)
            return {kNotWholeBlocks};
        int plainBytes = 0;
        // Output starts one block in, leaving room at the front for the block held from the
        // previous chunk.
        if (EVP_DecryptUpdate(context.get(), plain.data() + kCipherBlockBytes, &plainBytes,
                              reinterpret_cast<const unsigned char*>(sealed.constData()),
                              static_cast<int>(got)) != 1)
            return {kCipherFailed};
        if (plainBytes > 0) {
            // Writes the held block, if any, and every new block but the last. Example: a first
            // chunk of 1 MiB writes 1 MiB minus 16 bytes, and each later chunk writes exactly its
            // own length.
            const unsigned char* from =
                holdingBlock ? plain.data() : plain.data() + kCipherBlockBytes;
            const qint64 ready = plain.data() + plainBytes - from;
            if (!writeAll(files.output, from, ready))
                return {kWriteFailed, true};
            // The newest block moves to the front and waits, as it may be the padded final one.
            std::memcpy(plain.data(), plain.data() + plainBytes, kCipherBlockBytes);
            holdingBlock = true;
        }
        if (got < kChunkBytes)
            break;
    }
    // Nothing held means the input was empty, and encryption never produces an empty file.
    if (!holdingBlock)
        return {kNotWholeBlocks};
    const int padding = paddingLength(plain.data());
    if (padding < 0)
        return {kBadPadding};
    // Writes the held block without its padding; a full padding block writes nothing.
    if (!writeAll(files.output, plain.data(), kCipherBlockBytes - padding))
        return {kWriteFailed, true};
    return files.commit();
}

CipherResult encryptFile(const QString& inputPath, const QString& outputPath,
                         const QByteArray& passPhrase) {
    return runWithPassPhrase(&FileCipher::EncFile, inputPath, outputPath, passPhrase);
}

CipherResult decryptFile(const QString& inputPath, const QString& outputPath,
                         const QByteArray& passPhrase) {
    return runWithPassPhrase(&FileCipher::DecFile, inputPath, outputPath, passPhrase);
}

CipherResult encryptFileWithPassword(const QString& inputPath, const QString& outputPath,
                                     const QString& password) {
    return runWithPassword(&FileCipher::EncFile, inputPath, outputPath, password);
}

CipherResult decryptFileWithPassword(const QString& inputPath, const QString& outputPath,
                                     const QString& password) {
    return runWithPassword(&FileCipher::DecFile, inputPath, outputPath, password);
}

CipherResult EncryptAttachment(const QString& sourcePath, const QString& destinationPath,
                               const QString& encryptPassword, UserInterface& ui) {
    // Lets the interface handle pending events before the file is processed.
    ui.processEvents();
    return encryptFileWithPassword(sourcePath, destinationPath, encryptPassword);
}

bool DecryptAttachment(const QString& sourcePath, const QString& destinationPath,
                       const QString& encryptPassword, UserInterface& ui,
                       const std::function<void(const QString&)>& writeLog) {
    ui.processEvents();
    const QFileInfo source(sourcePath);
    // A missing or empty source is copied instead of decrypted, as an empty file has no padding
    // block to check.
    const bool decrypted =
        !source.exists() || source.size() == 0
            ? copyUnchanged(sourcePath, destinationPath)
            : decryptFileWithPassword(sourcePath, destinationPath, encryptPassword).ok();
    if (decrypted)
        return true;
    // The same text goes to the log, when a writer is given, and to a warning box.
    const QString text = QStringLiteral("Error: Decrypting ") + destinationPath;
    if (writeLog)
        writeLog(text);
    ui.showMessage(ShortProductName, text, MessageIcon::Warning);
    return false;
}

} // namespace pv
