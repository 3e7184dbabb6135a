#pragma once
// Protection of stored secrets (passwords and pass phrases in the INI files) with a per-user
// key: AES-256-GCM, stored as "enc:" + base64(nonce || ciphertext || tag).
//
// The 32-byte key comes from the desktop keyring when one answers; otherwise from a key file
// readable by its owner only. A stored value without the "enc:" prefix is clear text from an
// older file and is accepted as it stands; callers store it protected at the next write.
//
// While the key cannot be had (a locked keyring, one that fails or does not answer), nothing
// can be protected or opened, and an empty value is not let through either: it would replace a
// stored secret that merely cannot be read now. The key is looked for again at a later use; a
// locked keyring is asked to unlock through its own prompt, on a thread of its own, and
// keyArrived() tells when that gave the key.

#include "core/settings/secret_key_source.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace pv {

class KeyringUnlock;

class SecretStore : public QObject {
    Q_OBJECT
public:
    // The user's key: keyring first, else the key file at defaultKeyFilePath().
    SecretStore();
    // The key from the given key file only, or the keyring first when asked to.
    explicit SecretStore(const QString& keyFilePath, KeyringUse keyring = KeyringUse::Skip);
    ~SecretStore();
    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    static QString defaultKeyFilePath();
    static bool isProtected(const QString& stored);

    // The protected form of a secret; an empty secret stays empty. nullopt when no key can be
    // had or the cipher fails: the caller must not store the secret then.
    std::optional<QString> protect(const QString& clear) const;
    // The secret behind a stored value; clear text is returned as it stands. nullopt when a
    // protected value cannot be opened (another key, damaged text): never garbage.
    std::optional<QString> unprotect(const QString& stored) const;

    // Why no key can be had now (looked for at the last use); empty when it can, or when none
    // has been needed yet.
    QString unavailableReason() const { return m_unavailable; }

signals:
    // The keyring was unlocked through its prompt and gave the key: secrets that could not be
    // read before can be read now.
    void keyArrived();

private:
    // The key, loaded or made on first use; empty when none can be had now.
    const QByteArray& key() const;
    void startUnlock() const;
    void unlockAnswered(const SecretKey& found);

    QString m_keyFilePath;
    KeyringUse m_keyring;
    mutable QByteArray m_key;
    mutable QString m_unavailable;
    mutable QElapsedTimer m_lastLook; // when the key was last looked for in vain
    mutable std::unique_ptr<KeyringUnlock> m_unlock;
};

} // namespace pv
