/*
 * Encrypts and decrypts stored secrets with AES-256-GCM under a per-user key that is only fetched
 * when first needed. protect and unprotect both get the key through key(), which loads or makes it
 * once, waits a few seconds before looking again after a failed look, and starts a KeyringUnlock
 * when the keyring reports itself locked. The unlock thread hands its answer back through a queued
 * call, so unlockAnswered runs on the store's own thread and emits keyArrived when the answer
 * holds a key. The key, the reason and the timer are mutable so that the const protect and
 * unprotect can fill them.
 */
#include "core/settings/secret_store.h"

#include <QStandardPaths>
#include <functional>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <thread>

namespace pv {

// One unlock of the keyring through its prompt, waited for on a thread of its own; the window
// goes on meanwhile. Ending it dismisses a prompt still open.
class KeyringUnlock {
public:
    // m_cancel is declared before m_thread, so it is constructed before the thread starts and can
    // pass it to unlockSecretKey.
    explicit KeyringUnlock(std::function<void(const SecretKey&)> answered)
        : m_thread(
              [this, answered = std::move(answered)] { answered(unlockSecretKey(m_cancel)); }) {}
    // Cancelling first dismisses a prompt that is still open, so the join below does not wait for
    // the user to answer.
    ~KeyringUnlock() {
        m_cancel.cancel();
        m_thread.join();
    }

private:
    KeyringCancel m_cancel;
    std::thread m_thread;
};

namespace {

// A key looked for in vain is looked for again only after this long: a keyring that does not
// answer would otherwise hold every use for its whole time-out.
constexpr qint64 retryAfterMs = 3000;

const QString protectedPrefix = QStringLiteral("enc:");
constexpr int nonceSize = 12;
constexpr int tagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() {
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

void cleanse(QByteArray& data) {
    if (!data.isEmpty())
        OPENSSL_cleanse(data.data(), static_cast<size_t>(data.size()));
}

// nonce || ciphertext || tag; empty on failure.
QByteArray seal(const QByteArray& key, const QByteArray& plain) {
    QByteArray sealed(nonceSize + plain.size() + tagSize, Qt::Uninitialized);
    unsigned char* nonce = bytes(sealed);
    unsigned char* cipherText = nonce + nonceSize;
    unsigned char* tag = cipherText + plain.size();
    CipherContext context = newContext();
    int length = 0;
    const bool ok =
        context && RAND_bytes(nonce, nonceSize) == 1 &&
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), nonce) == 1 &&
        EVP_EncryptUpdate(context.get(), cipherText, &length, bytes(plain),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(context.get(), cipherText + length, &length) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagSize, tag) == 1;
    return ok ? sealed : QByteArray();
}

// The plain text when the tag verifies.
std::optional<QByteArray> open(const QByteArray& key, const QByteArray& sealed) {
    // Anything shorter than 28 bytes cannot hold a nonce and a tag.
    if (sealed.size() < nonceSize + tagSize)
        return std::nullopt;
    const int cipherSize = static_cast<int>(sealed.size()) - nonceSize - tagSize;
    const unsigned char* nonce = bytes(sealed);
    const unsigned char* cipherText = nonce + nonceSize;
    // The tag is copied into a buffer of its own because the control call below takes a writable
    // pointer.
    QByteArray tag = sealed.right(tagSize);
    QByteArray plain(cipherSize, Qt::Uninitialized);
    CipherContext context = newContext();
    int length = 0;
    const bool ok =
        context &&
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), nonce) == 1 &&
        EVP_DecryptUpdate(context.get(), bytes(plain), &length, cipherText, cipherSize) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, bytes(tag)) == 1 &&
        EVP_DecryptFinal_ex(context.get(), bytes(plain) + length, &length) == 1;
    if (ok)
        return plain;
    cleanse(plain);
    return std::nullopt;
}

} // namespace

SecretStore::SecretStore() : SecretStore(defaultKeyFilePath(), KeyringUse::Try) {}

SecretStore::SecretStore(const QString& keyFilePath, KeyringUse keyring)
    : m_keyFilePath(keyFilePath), m_keyring(keyring) {}

SecretStore::~SecretStore() {
    // The unlock thread is cancelled and joined before the key is wiped and the members go away.
    m_unlock.reset();
    cleanse(m_key);
}

QString SecretStore::defaultKeyFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Corvantek/parlevox.key");
}

bool SecretStore::isProtected(const QString& stored) {
    return stored.startsWith(protectedPrefix);
}

std::optional<QString> SecretStore::protect(const QString& clear) const {
    // An empty value needs no key, unless the key is missing: then a stored secret may merely
    // be unreadable now, and the empty value must not replace it.
    if (clear.isEmpty() && (m_unavailable.isEmpty() || !key().isEmpty()))
        return QString();
    if (key().isEmpty())
        return std::nullopt;
    QByteArray plain = clear.toUtf8();
    const QByteArray sealed = seal(key(), plain);
    cleanse(plain);
    if (sealed.isEmpty())
        return std::nullopt;
    // For the 5-byte example, 33 sealed bytes become 44 base64 characters, so 48 characters are
    // stored with the prefix.
    return protectedPrefix + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> SecretStore::unprotect(const QString& stored) const {
    if (!isProtected(stored))
        return stored;
    const auto decoded = QByteArray::fromBase64Encoding(
        stored.mid(protectedPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Damaged base64 is rejected before key() runs, so it never starts a keyring look or an
    // unlock.
    if (!decoded || key().isEmpty())
        return std::nullopt;
    std::optional<QByteArray> plain = open(key(), *decoded);
    if (!plain)
        return std::nullopt;
    QString clear = QString::fromUtf8(*plain);
    cleanse(*plain);
    return clear;
}

const QByteArray& SecretStore::key() const {
    // An unlock still waiting on its prompt also blocks new looks. Otherwise each use within that
    // time would start another one.
    if (!m_key.isEmpty() || m_unlock ||
        (m_lastLook.isValid() && !m_lastLook.hasExpired(retryAfterMs)))
        return m_key;
    const SecretKey found = loadOrCreateSecretKey(m_keyFilePath, m_keyring);
    m_key = found.key;
    m_unavailable = found.unavailable;
    if (m_key.isEmpty())
        m_lastLook.start();
    if (found.keyringLocked)
        startUnlock();
    return m_key;
}

void SecretStore::startUnlock() const {
    // key() is const, yet the unlock needs a non-const object for the queued call and the signal.
    auto* self = const_cast<SecretStore*>(this);
    m_unlock = std::make_unique<KeyringUnlock>([self](const SecretKey& found) {
        // The callback runs on the unlock thread. The queued call moves the answer onto the
        // store's thread, so the members are only written there.
        QMetaObject::invokeMethod(
            self, [self, found] { self->unlockAnswered(found); }, Qt::QueuedConnection);
    });
}

void SecretStore::unlockAnswered(const SecretKey& found) {
    // Resetting joins the unlock thread, which has already posted this call and is ending.
    // Clearing m_unlock also lets key() look again.
    m_unlock.reset();
    if (found.key.isEmpty()) {
        m_unavailable = found.unavailable;
        // A refused or cancelled prompt is treated like a failed look: there is no new attempt
        // within the next retry interval.
        m_lastLook.start();
        return;
    }
    m_key = found.key;
    m_unavailable.clear();
    emit keyArrived();
}

} // namespace pv
