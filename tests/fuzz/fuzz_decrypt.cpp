// Arbitrary bytes as an encrypted file: decryption refuses or succeeds, never crashes, and
// leaves nothing under the output's name when it refuses. The same bytes as plaintext go
// through encryption and back unchanged.

#include "core/jobs/file_cipher.h"
#include "fuzz_input.h"

#include <QFile>

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    pv::fuzz::require(file.open(QIODevice::ReadOnly), "an output cannot be read");
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pv;
    const QByteArray bytes = fuzz::bytes(data, size);
    const QByteArray passPhrase = QByteArrayLiteral("fuzzing pass phrase");
    const QString input = fuzz::inputFile(bytes, QStringLiteral("input.wav_"));

    const QString decrypted = fuzz::outputPath(QStringLiteral("decrypted.wav"));
    if (!decryptFile(input, decrypted, passPhrase).ok())
        fuzz::require(!QFile::exists(decrypted), "a refused decryption left an output");

    const QString encrypted = fuzz::outputPath(QStringLiteral("encrypted.wav_"));
    const QString roundTrip = fuzz::outputPath(QStringLiteral("round-trip.wav"));
    fuzz::require(encryptFile(input, encrypted, passPhrase).ok(), "encryption failed");
    fuzz::require(contentOf(encrypted).size() % kCipherBlockBytes == 0,
                  "a ciphertext that is not whole blocks");
    fuzz::require(decryptFile(encrypted, roundTrip, passPhrase).ok(),
                  "a fresh ciphertext does not decrypt");
    fuzz::require(contentOf(roundTrip) == bytes, "encryption and decryption changed the bytes");
    return 0;
}
