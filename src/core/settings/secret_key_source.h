#pragma once
// Where the per-user key that protects stored secrets lives: the desktop keyring when one
// answers, otherwise a key file that only its owner may read.
//
// A new key is made only when nothing can hold an old one: the keyring answered that it has no
// such item (or there is no keyring at all) and there is no key file. A keyring that is locked,
// fails or does not answer in time, and a key file that cannot be trusted or read, give no key
// and change nothing: every secret stored with the old key stays as it is until it can be read.

#include "core/settings/keyring.h"

#include <QByteArray>
#include <QString>

namespace pv {

inline constexpr qsizetype secretKeySize = 32;
inline constexpr int keyringTimeoutMs = 5000;

enum class KeyringUse { Try, Skip };

struct SecretKey {
    QByteArray key;             // empty when none can be had now
    QString unavailable;        // why, when the key is empty
    bool keyringLocked = false; // unlocking the keyring (its prompt) may give the key
};

// The user's key: read from where it is kept, or made and kept when there is none anywhere.
SecretKey loadOrCreateSecretKey(const QString& keyFilePath, KeyringUse keyring,
                                int timeoutMs = keyringTimeoutMs);

// Unlocks the keyring through its own prompt and reads the key; blocks its thread until the
// user answers the prompt or `cancel` is cancelled.
SecretKey unlockSecretKey(const KeyringCancel& cancel);

} // namespace pv
