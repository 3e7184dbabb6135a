// GLib's headers come first: Qt's "signals" keyword macro would break them.
#include <libsecret/secret.h>

#include "core/settings/keyring.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace pv {

namespace {

using AttributeTable = std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)>;
using Service = std::unique_ptr<SecretService, decltype(&g_object_unref)>;
using ItemList = std::unique_ptr<GList, void (*)(GList*)>;

// Frees the list and drops one reference per item. It serves as the ItemList deleter and also
// frees the unlock call's list of unlocked items.
void freeItems(GList* items) {
    g_list_free_full(items, g_object_unref);
}

// The table owns its g_strdup copies and frees them with g_free, so each temporary UTF-8 buffer
// may go right after its insert. A name given twice keeps its last value.
AttributeTable attributeTable(const KeyringAttributes& attributes) {
    AttributeTable table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free),
                         &g_hash_table_unref);
    for (const auto& [name, value] : attributes)
        g_hash_table_insert(table.get(), g_strdup(name.toUtf8().constData()),
                            g_strdup(value.toUtf8().constData()));
    return table;
}

// Takes the error over: what kind of answer it is, with the keyring's own words.
KeyringAnswer answerFor(GError* error) {
    const QString detail = QString::fromUtf8(error->message);
    KeyringStatus status = KeyringStatus::Failed;
    // A locked keyring and a cancelled call both read as Locked, a bus with no keyring service
    // reads as NoKeyring, and anything else reads as Failed.
    if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        status = KeyringStatus::Locked;
    else if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
             g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER))
        status = KeyringStatus::NoKeyring;
    g_error_free(error);
    return {status, {}, detail};
}

// The session bus is held for the program's life with exit-on-close off: GLib's shared
// connection would otherwise end the program when the bus goes away.
bool holdSessionBus(GCancellable* cancellable, KeyringAnswer& answer) {
    // g_bus_get_sync returns the shared connection with a new reference each time. A repeat call
    // therefore drops the extra reference, and only a different connection becomes the held one.
    static GDBusConnection* held = nullptr;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error);
    if (!bus) {
        answer = answerFor(error);
        // Any failure to reach the session bus reads as NoKeyring, whatever kind of error it was.
        answer.status = KeyringStatus::NoKeyring;
        return false;
    }
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    if (held == bus)
        g_object_unref(bus);
    else
        held = bus;
    return true;
}

// A service object of its own for each call, so a keyring daemon that was restarted is met
// afresh, never through a stale session.
Service openService(GCancellable* cancellable, KeyringAnswer& answer) {
    if (!holdSessionBus(cancellable, answer))
        return Service(nullptr, &g_object_unref);
    GError* error = nullptr;
    SecretService* service = secret_service_open_sync(
        SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, cancellable, &error);
    if (!service)
        answer = answerFor(error);
    return Service(service, &g_object_unref);
}

// Every item with the attributes, locked ones too; nullopt (and the answer) on an error.
std::optional<ItemList> search(SecretService* service, GHashTable* attributes,
                               SecretSearchFlags flags, GCancellable* cancellable,
                               KeyringAnswer& answer) {
    GError* error = nullptr;
    GList* items = secret_service_search_sync(service, nullptr, attributes,
                                              SecretSearchFlags(flags | SECRET_SEARCH_ALL),
                                              cancellable, &error);
    // Failure is signalled by the error, not by a null list. An empty result is a null GList with
    // no error and gives an empty ItemList.
    if (error) {
        answer = answerFor(error);
        return std::nullopt;
    }
    return ItemList(items, &freeItems);
}

KeyringAnswer readItems(SecretService* service, GHashTable* attributes, GCancellable* cancellable) {
    // Starts as NotFound, so an empty search gives NotFound. A locked item turns NotFound into
    // Locked but does not override an earlier Failed. An item without a secret sets Failed, and
    // the first readable item ends the loop as Found. Example: a secretless item followed by a
    // locked one gives Failed.
    KeyringAnswer answer{KeyringStatus::NotFound, {}, {}};
    const std::optional<ItemList> items =
        search(service, attributes, SECRET_SEARCH_LOAD_SECRETS, cancellable, answer);
    if (!items)
        return answer;
    for (GList* entry = items->get(); entry; entry = entry->next) {
        SecretItem* item = SECRET_ITEM(entry->data);
        if (secret_item_get_locked(item)) {
            if (answer.status == KeyringStatus::NotFound)
                answer = {KeyringStatus::Locked, {}, {}};
            continue;
        }
        SecretValue* value = secret_item_get_secret(item);
        if (!value) {
            answer = {KeyringStatus::Failed, {}, QStringLiteral("its item gave no secret")};
            continue;
        }
        gsize length = 0;
        const gchar* data = secret_value_get(value, &length);
        // The secret's bytes are copied into the QByteArray before the value is released.
        answer = {KeyringStatus::Found, QByteArray(data, qsizetype(length)), {}};
        secret_value_unref(value);
        break;
    }
    return answer;
}

KeyringAnswer storeItem(SecretService* service, GHashTable* attributes, const QString& label,
                        const QByteArray& secret, GCancellable* cancellable) {
    SecretValue* value = secret_value_new(secret.constData(), secret.size(), "text/plain");
    GError* error = nullptr;
    const gboolean stored =
        secret_service_store_sync(service, nullptr, attributes, SECRET_COLLECTION_DEFAULT,
                                  label.toUtf8().constData(), value, cancellable, &error);
    secret_value_unref(value);
    if (!stored)
        return error ? answerFor(error)
                     : KeyringAnswer{KeyringStatus::Locked, {}, QStringLiteral("not stored")};
    // On success the answer mirrors a lookup: Found with the stored secret.
    return {KeyringStatus::Found, secret, {}};
}

// Searches without loading secrets, asks the service to unlock only the locked items, then reads
// everything through readItems.
KeyringAnswer unlockItems(SecretService* service, GHashTable* attributes,
                          GCancellable* cancellable) {
    KeyringAnswer answer;
    const std::optional<ItemList> items =
        search(service, attributes, SECRET_SEARCH_NONE, cancellable, answer);
    if (!items)
        return answer;
    GList* locked = nullptr;
    for (GList* entry = items->get(); entry; entry = entry->next) {
        if (secret_item_get_locked(SECRET_ITEM(entry->data)))
            locked = g_list_prepend(locked, entry->data);
    }
    if (locked) {
        GList* unlocked = nullptr;
        GError* error = nullptr;
        const gint count =
            secret_service_unlock_sync(service, locked, cancellable, &unlocked, &error);
        g_list_free(locked);
        freeItems(unlocked);
        if (error)
            return answerFor(error);
        // No error and nothing unlocked means the unlock prompt was dismissed.
        if (count == 0)
            return {KeyringStatus::Locked, {}, QStringLiteral("its unlock prompt was dismissed")};
    }
    return readItems(service, attributes, cancellable);
}

using KeyringCall = std::function<KeyringAnswer(SecretService*, GHashTable*, GCancellable*)>;

// The service and the attribute table are released when this returns, after the call has finished
// with them.
KeyringAnswer callService(const KeyringAttributes& attributes, const KeyringCall& call,
                          GCancellable* cancellable) {
    KeyringAnswer answer;
    const Service service = openService(cancellable, answer);
    if (!service)
        return answer;
    const AttributeTable table = attributeTable(attributes);
    return call(service.get(), table.get(), cancellable);
}

// Runs the call on a thread of its own and gives it up when it has not answered in time: a
// keyring that hangs must not hold the caller longer than that.
KeyringAnswer callWithDeadline(const KeyringAttributes& attributes, const KeyringCall& call,
                               int timeoutMs) {
    KeyringCancel cancel;
    std::packaged_task<KeyringAnswer()> task(
        [&] { return callService(attributes, call, static_cast<GCancellable*>(cancel.handle())); });
    std::future<KeyringAnswer> result = task.get_future();
    std::thread worker(std::move(task));
    const bool inTime =
        result.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
    // Past the deadline the cancellable is triggered, and the join still waits until the worker
    // returns. The late answer is then replaced: with timeoutMs 2000 it reads "it did not answer
    // within 2000 ms".
    if (!inTime)
        cancel.cancel();
    worker.join();
    if (!inTime)
        return {KeyringStatus::Failed,
                {},
                QStringLiteral("it did not answer within %1 ms").arg(timeoutMs)};
    return result.get();
}

} // namespace

// Owns one reference to a new GCancellable, dropped in the destructor. handle() passes it out as
// an untyped pointer, which is cast back to GCancellable in this file.
KeyringCancel::KeyringCancel() : m_cancellable(g_cancellable_new()) {}

KeyringCancel::~KeyringCancel() {
    g_object_unref(m_cancellable);
}

void KeyringCancel::cancel() {
    g_cancellable_cancel(static_cast<GCancellable*>(m_cancellable));
}

void* KeyringCancel::handle() const {
    return m_cancellable;
}

KeyringAnswer keyringLookup(const KeyringAttributes& attributes, int timeoutMs) {
    return callWithDeadline(attributes, readItems, timeoutMs);
}

KeyringAnswer keyringStore(const KeyringAttributes& attributes, const QString& label,
                           const QByteArray& secret, int timeoutMs) {
    // The lambda holds label and secret by reference; they stay valid because callWithDeadline
    // joins its worker before returning.
    return callWithDeadline(
        attributes,
        [&](SecretService* service, GHashTable* table, GCancellable* cancellable) {
            return storeItem(service, table, label, secret, cancellable);
        },
        timeoutMs);
}

KeyringAnswer keyringUnlock(const KeyringAttributes& attributes, const KeyringCancel& cancel) {
    // Unlike lookup and store, runs on the calling thread with no deadline, so only the given
    // cancel ends a waiting unlock.
    return callService(attributes, unlockItems, static_cast<GCancellable*>(cancel.handle()));
}

} // namespace pv
