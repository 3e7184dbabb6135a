#pragma once
// Protection of stored secrets (passwords and pass phrases in the INI files) with a per-user
// key: AES-256-GCM, stored as "enc:" + base64(nonce || ciphertext || tag).
//
// The 32-byte key comes from the desktop keyring when one answers; otherwise from a key file
// readable by its owner only. A stored value without the "enc:" prefix is clear text from an
// older file and is accepted as it stands; callers store it protected at the next write.

#include "core/settings/secret_key_source.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace pv {

class SecretStore {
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

private:
    // The key, loaded or made on first use; empty when none can be had.
    const QByteArray& key() const;

    QString m_keyFilePath;
    KeyringUse m_keyring;
    mutable QByteArray m_key;
    mutable bool m_keyTried = false;
};

} // namespace pv
