#include "core/settings/secret_key_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <optional>

namespace pv {

namespace {

// A keyring that does not answer in this time (locked, no session bus) is treated as absent.
constexpr int keyringTimeoutMs = 2000;

const QStringList keyringAttributes = {QStringLiteral("application"),
                                       QStringLiteral("parlevox-transcriptionist"),
                                       QStringLiteral("purpose"), QStringLiteral("settings-key")};

void cleanse(QByteArray& bytes) {
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

// Runs secret-tool with the given arguments and standard input; its output when it ends
// successfully in time.
std::optional<QByteArray> runSecretTool(const QStringList& arguments, QByteArray input) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(keyringTimeoutMs))
        return std::nullopt;
    process.write(input);
    cleanse(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(keyringTimeoutMs)) {
        process.kill();
        process.waitForFinished(keyringTimeoutMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

QByteArray keyringLookup() {
    std::optional<QByteArray> answer =
        runSecretTool(QStringList{QStringLiteral("lookup")} + keyringAttributes, {});
    if (!answer)
        return {};
    QByteArray key = QByteArray::fromBase64(answer->trimmed());
    cleanse(*answer);
    if (key.size() != secretKeySize)
        cleanse(key);
    return key;
}

bool keyringStore(const QByteArray& key) {
    const QStringList arguments =
        QStringList{QStringLiteral("store"), QStringLiteral("--label=Parlevox Transcriptionist")} +
        keyringAttributes;
    return runSecretTool(arguments, key.toBase64()).has_value();
}

QByteArray readKeyFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray key = file.read(secretKeySize + 1);
    if (key.size() != secretKeySize)
        cleanse(key);
    return key;
}

bool ensurePrivateFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return true;
    const QDir parent = QFileInfo(folder).dir();
    if (!parent.exists() && !QDir().mkpath(parent.path()))
        return false;
    return QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           QFileInfo(folder).isDir();
}

// The key is written to a side file created owner-only and then renamed into place, so the
// key file is never readable by others and never half-written under its real name.
bool writeKeyFile(const QString& path, const QByteArray& key) {
    if (!ensurePrivateFolder(QFileInfo(path).path()))
        return false;
    const QString sidePath = path + QStringLiteral(".new");
    QFile::remove(sidePath);
    QFile file(sidePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    const bool written = file.write(key) == key.size() && file.flush();
    file.close();
    if (written && file.rename(path))
        return true;
    QFile::remove(sidePath);
    return false;
}

QByteArray randomKey() {
    QByteArray key(secretKeySize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1)
        cleanse(key);
    return key;
}

} // namespace

QByteArray loadOrCreateSecretKey(const QString& keyFilePath, KeyringUse keyring) {
    if (keyring == KeyringUse::Try) {
        if (QByteArray key = keyringLookup(); !key.isEmpty())
            return key;
    }
    // A key file from an earlier run without a keyring stays the key, so secrets kept with it
    // remain readable once a keyring appears.
    if (QFile::exists(keyFilePath))
        return readKeyFile(keyFilePath);
    QByteArray key = randomKey();
    if (key.isEmpty())
        return key;
    if (keyring == KeyringUse::Try && keyringStore(key))
        return key;
    if (writeKeyFile(keyFilePath, key))
        return key;
    // Another instance may have made the file in the meantime; its key is the one to use.
    cleanse(key);
    return readKeyFile(keyFilePath);
}

} // namespace pv
