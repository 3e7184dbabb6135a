#include "core/settings/secret_key_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {

namespace {

// The item that earlier versions stored with the same attributes stays the key.
const KeyringAttributes keyringAttributes = {
    {QStringLiteral("application"), QStringLiteral("parlevox-transcriptionist")},
    {QStringLiteral("purpose"), QStringLiteral("settings-key")}};
const QString keyringLabel = QStringLiteral("Parlevox Transcriptionist");

void cleanse(QByteArray& bytes) {
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

SecretKey unavailable(const QString& why) {
    return {{}, why, false};
}

QString keyringTrouble(const KeyringAnswer& answer) {
    const QString detail =
        answer.detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(answer.detail);
    if (answer.status == KeyringStatus::Locked)
        return QStringLiteral("the keyring that holds their key is locked") + detail;
    return QStringLiteral("the keyring that holds their key cannot be read now") + detail;
}

// The keyring keeps the key as base64 text.
SecretKey keyFromKeyring(KeyringAnswer& answer) {
    QByteArray key = QByteArray::fromBase64(answer.secret.trimmed());
    cleanse(answer.secret);
    if (key.size() == secretKeySize)
        return {key, {}, false};
    cleanse(key);
    return unavailable(
        QStringLiteral("the keyring's item \"%1\" does not hold a key").arg(keyringLabel));
}

bool keyFileIsThere(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The key file is trusted only when it is the user's own regular file that nobody else may
// read or change; it is opened without following a link.
SecretKey readKeyFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (handle < 0)
        return unavailable(errno == ELOOP
                               ? QStringLiteral("the key file %1 is a symbolic link").arg(shown)
                               : QStringLiteral("the key file %1 cannot be read: %2")
                                     .arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
    QFile file;
    file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode))
        return unavailable(QStringLiteral("the key file %1 is not a file").arg(shown));
    if (info.st_uid != ::geteuid())
        return unavailable(QStringLiteral("the key file %1 belongs to another user").arg(shown));
    if (info.st_mode & (S_IRWXG | S_IRWXO))
        return unavailable(QStringLiteral("the key file %1 may be read or changed by other users "
                                          "(mode %2); make it its owner's only (mode 600)")
                               .arg(shown)
                               .arg(info.st_mode & 0777, 3, 8, QLatin1Char('0')));
    QByteArray key = file.read(secretKeySize + 1);
    if (key.size() == secretKeySize)
        return {key, {}, false};
    cleanse(key);
    return unavailable(QStringLiteral("the key file %1 does not hold a key").arg(shown));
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
    // A key file that appeared meanwhile (another instance) is not replaced.
    if (written && !keyFileIsThere(path) && file.rename(path))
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

// Nothing holds a key yet: a new one goes into the keyring when it answers, else the key file.
SecretKey createKey(const QString& keyFilePath, bool keyringAnswers, int timeoutMs) {
    QByteArray key = randomKey();
    if (key.isEmpty())
        return unavailable(QStringLiteral("no random key could be made"));
    if (keyringAnswers &&
        keyringStore(keyringAttributes, keyringLabel, key.toBase64(), timeoutMs).status ==
            KeyringStatus::Found)
        return {key, {}, false};
    if (writeKeyFile(keyFilePath, key))
        return {key, {}, false};
    cleanse(key);
    // Another instance may have made the file in the meantime; its key is the one to use.
    if (keyFileIsThere(keyFilePath))
        return readKeyFile(keyFilePath);
    return unavailable(QStringLiteral("the key file %1 cannot be written")
                           .arg(QDir::toNativeSeparators(keyFilePath)));
}

} // namespace

SecretKey loadOrCreateSecretKey(const QString& keyFilePath, KeyringUse keyring, int timeoutMs) {
    bool keyringAnswers = false;
    if (keyring == KeyringUse::Try) {
        KeyringAnswer answer = keyringLookup(keyringAttributes, timeoutMs);
        switch (answer.status) {
        case KeyringStatus::Found:
            return keyFromKeyring(answer);
        case KeyringStatus::Locked:
            return {{}, keyringTrouble(answer), true};
        case KeyringStatus::Failed:
            return unavailable(keyringTrouble(answer));
        case KeyringStatus::NotFound:
            keyringAnswers = true;
            break;
        case KeyringStatus::NoKeyring:
            break;
        }
    }
    // A key file from an earlier run without a keyring stays the key, so secrets kept with it
    // remain readable once a keyring appears.
    if (keyFileIsThere(keyFilePath))
        return readKeyFile(keyFilePath);
    return createKey(keyFilePath, keyringAnswers, timeoutMs);
}

SecretKey unlockSecretKey(const KeyringCancel& cancel) {
    KeyringAnswer answer = keyringUnlock(keyringAttributes, cancel);
    if (answer.status == KeyringStatus::Found)
        return keyFromKeyring(answer);
    if (answer.status == KeyringStatus::NotFound)
        return unavailable(QStringLiteral("the keyring no longer holds their key"));
    return {{}, keyringTrouble(answer), answer.status == KeyringStatus::Locked};
}

} // namespace pv
