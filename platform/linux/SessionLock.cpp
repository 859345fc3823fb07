#include "platform/SessionLock.h"

#include "platform/linux/BusConnection.h"
#include "platform/EventLoop.h"
#include "platform/linux/GMainThread.h"

#include <atomic>
#include <gio/gio.h>

namespace platform {
namespace {

constexpr int kCallTimeoutMs = 250;
// A bus that could not be reached is tried again only after this long, so a
// desktop without one costs nothing per question (each attempt costs a
// millisecond of GIO's address and error handling).
constexpr uint64_t kRetryMs = 300000;

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kLogindSession = "org.freedesktop.login1.Session";
constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";

struct Bus {
    GBusType type;
    std::string address;
    GDBusConnection* conn = nullptr;
    guint subscription = 0;
    uint64_t lastAttemptMs = 0;
    bool attempted = false;

    ~Bus() {
        if (!conn) return;
        if (subscription) g_dbus_connection_signal_unsubscribe(conn, subscription);
        g_object_unref(conn);
    }

    GDBusConnection* Get() {
        if (conn && !g_dbus_connection_is_closed(conn)) return conn;
        const uint64_t now = MonotonicMs();
        if (attempted && now - lastAttemptMs < kRetryMs) return nullptr;
        attempted = true;
        lastAttemptMs = now;
        if (conn) {
            if (subscription) g_dbus_connection_signal_unsubscribe(conn, subscription);
            subscription = 0;
            g_object_unref(conn);
            conn = nullptr;
        }
        conn = OpenBus(type, address);
        return conn;
    }
};

GVariant* Call(GDBusConnection* conn, const char* name, const char* path, const char* iface, const char* method,
               GVariant* args, const char* replyType) {
    return CallMethod(conn, name, path, iface, method, args, replyType, kCallTimeoutMs);
}

}  // namespace

struct SessionLock::Impl {
    Bus system{G_BUS_TYPE_SYSTEM, {}};
    Bus session{G_BUS_TYPE_SESSION, {}};
    std::atomic<int> last{0};

    // The watch: signals and retries arrive on its thread's context.
    std::atomic<bool> watching{false};
    std::function<void(int)> changed;
    std::unique_ptr<GMainThread> watch;

    // logind: the caller's own session ("auto"), property LockedHint.
    bool AskLogind(int& locked) {
        GDBusConnection* c = system.Get();
        if (!c) return false;
        GVariant* reply = Call(c, kLogind, "/org/freedesktop/login1/session/auto", "org.freedesktop.DBus.Properties",
                               "Get", g_variant_new("(ss)", kLogindSession, "LockedHint"), "(v)");
        if (!reply) return false;
        GVariant* inner = nullptr;
        g_variant_get(reply, "(v)", &inner);
        bool ok = inner && g_variant_is_of_type(inner, G_VARIANT_TYPE_BOOLEAN);
        if (ok) locked = g_variant_get_boolean(inner) ? 1 : 0;
        if (inner) g_variant_unref(inner);
        g_variant_unref(reply);
        return ok;
    }

    bool AskScreenSaver(int& locked) {
        GDBusConnection* c = session.Get();
        if (!c) return false;
        GVariant* reply = Call(c, kScreenSaver, "/org/freedesktop/ScreenSaver", kScreenSaver, "GetActive", nullptr,
                               "(b)");
        if (!reply) return false;
        gboolean active = FALSE;
        g_variant_get(reply, "(b)", &active);
        g_variant_unref(reply);
        locked = active ? 1 : 0;
        return true;
    }

    int Ask() {
        int locked = 0;
        if (AskLogind(locked) || AskScreenSaver(locked)) last = locked;
        return last;
    }

    // Watch thread: asks again and tells a changed answer.
    void Refresh() {
        const int before = last;
        if (Ask() != before && changed) changed(last);
    }

    static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                         gpointer self) {
        static_cast<Impl*>(self)->Refresh();
    }

    // Watch thread: subscribes on every bus reached and not yet subscribed.
    // logind sends the change on the session's own object path, which
    // "auto" does not name: any session's change is a reason to ask again.
    // True when both buses are subscribed.
    bool Subscribe() {
        if (GDBusConnection* c = system.Get(); c && !system.subscription)
            system.subscription = g_dbus_connection_signal_subscribe(
                c, kLogind, "org.freedesktop.DBus.Properties", "PropertiesChanged", nullptr, kLogindSession,
                G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, this, nullptr);
        if (GDBusConnection* c = session.Get(); c && !session.subscription)
            session.subscription = g_dbus_connection_signal_subscribe(
                c, kScreenSaver, kScreenSaver, "ActiveChanged", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnSignal,
                this, nullptr);
        return system.subscription && session.subscription;
    }

    // Watch thread: subscribes, asks, and while a bus is missing tries it
    // again after the retry time (the watch's timer decides when, not the
    // time since the last attempt).
    void Connect() {
        system.attempted = session.attempted = false;
        const bool all = Subscribe();
        Refresh();
        if (all) return;
        GSource* retry = g_timeout_source_new_seconds(kRetryMs / 1000);
        g_source_set_callback(
            retry,
            [](gpointer self) -> gboolean {
                static_cast<Impl*>(self)->Connect();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach(retry, watch->Context());
        g_source_unref(retry);
    }
};

SessionLock::SessionLock(const std::string& systemBusAddress, const std::string& sessionBusAddress)
    : impl_(std::make_unique<Impl>()) {
    impl_->system.address = systemBusAddress;
    impl_->session.address = sessionBusAddress;
}

SessionLock::~SessionLock() = default;

int SessionLock::IsDesktopLocked() {
    if (impl_->watching) return impl_->last;
    return impl_->Ask();
}

void SessionLock::Watch(std::function<void(int locked)> changed) {
    Impl& d = *impl_;
    if (d.watching) return;
    d.watching = true;
    d.changed = std::move(changed);
    // From here on only the watch thread asks.
    d.watch = std::make_unique<GMainThread>();
    d.watch->Start([&d] {
        d.Connect();
        return true;
    });
}

}  // namespace platform
