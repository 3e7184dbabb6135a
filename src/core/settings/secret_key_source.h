#pragma once
// Where the per-user key that protects stored secrets lives: the desktop keyring (through the
// secret-tool program) when one answers, otherwise a key file that only its owner may read.

#include <QByteArray>
#include <QString>

namespace pv {

inline constexpr qsizetype secretKeySize = 32;

enum class KeyringUse { Try, Skip };

// The user's key: read from where it is kept, or made and kept on first use. Empty when no
// key can be read or kept.
QByteArray loadOrCreateSecretKey(const QString& keyFilePath, KeyringUse keyring);

} // namespace pv
