#pragma once
// The desktop keyring (a Secret Service on the session bus, reached through libsecret) as the
// keeper of one secret. Its answers keep apart what the caller must treat differently: an item
// that does not exist, a keyring that is locked (or whose unlock prompt was dismissed), no
// keyring at all, and a keyring that failed or did not answer in time.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

namespace pv {

enum class KeyringStatus {
    Found,     // the secret is in `secret`
    NotFound,  // the keyring answered: no such item
    Locked,    // the item (or the collection to store in) is locked; its prompt was not answered
    NoKeyring, // no session bus, or no Secret Service on it
    Failed,    // an error, or no answer in time: nothing is known about the item
};

struct KeyringAnswer {
    KeyringStatus status = KeyringStatus::Failed;
    QByteArray secret;
    QString detail; // the keyring's own words, for Locked, NoKeyring and Failed
};

using KeyringAttributes = QList<std::pair<QString, QString>>;

// Lets another thread end a call that waits for the keyring (a prompt nobody answers).
class KeyringCancel {
public:
    KeyringCancel();
    ~KeyringCancel();
    KeyringCancel(const KeyringCancel&) = delete;
    KeyringCancel& operator=(const KeyringCancel&) = delete;
    void cancel();
    void* handle() const; // the GCancellable

private:
    void* m_cancellable;
};

// Each call blocks its thread. A lookup or store that gets no answer within `timeoutMs` is
// given up as Failed. Nothing here asks the user anything, except keyringUnlock.
KeyringAnswer keyringLookup(const KeyringAttributes& attributes, int timeoutMs);
KeyringAnswer keyringStore(const KeyringAttributes& attributes, const QString& label,
                           const QByteArray& secret, int timeoutMs);
// Unlocks the item through the keyring's own prompt, then reads it; waits until the user
// answers the prompt or `cancel` is cancelled. Locked when the prompt was dismissed.
KeyringAnswer keyringUnlock(const KeyringAttributes& attributes, const KeyringCancel& cancel);

} // namespace pv
