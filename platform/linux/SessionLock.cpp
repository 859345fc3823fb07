#include "platform/SessionLock.h"

#include "platform/linux/BusConnection.h"
#include "platform/EventLoop.h"

#include <cstdlib>
#include <gio/gio.h>

namespace platform {
namespace {

constexpr int kCallTimeoutMs = 250;
// A bus that could not be reached is tried again only after this long, so a
// desktop without one costs nothing per sample (the lock is sampled every
// 30 s while the user is idle, and each attempt costs a millisecond of GIO's
// address and error handling).
constexpr uint64_t kRetryMs = 300000;

struct Bus {
    GBusType type;
    std::string address;
    GDBusConnection* conn = nullptr;
    uint64_t lastAttemptMs = 0;
    bool attempted = false;

    ~Bus() {
        if (conn) g_object_unref(conn);
    }

    GDBusConnection* Get() {
        if (conn && !g_dbus_connection_is_closed(conn)) return conn;
        const uint64_t now = MonotonicMs();
        if (attempted && now - lastAttemptMs < kRetryMs) return nullptr;
        attempted = true;
        lastAttemptMs = now;
        if (conn) {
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
    int last = 0;

    // logind: the caller's own session ("auto"), property LockedHint.
    bool AskLogind(int& locked) {
        GDBusConnection* c = system.Get();
        if (!c) return false;
        GVariant* reply = Call(c, "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
                               "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", "org.freedesktop.login1.Session", "LockedHint"), "(v)");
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
        GVariant* reply = Call(c, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                               "org.freedesktop.ScreenSaver", "GetActive", nullptr, "(b)");
        if (!reply) return false;
        gboolean active = FALSE;
        g_variant_get(reply, "(b)", &active);
        g_variant_unref(reply);
        locked = active ? 1 : 0;
        return true;
    }
};

SessionLock::SessionLock(const std::string& systemBusAddress, const std::string& sessionBusAddress)
    : impl_(std::make_unique<Impl>()) {
    impl_->system.address = systemBusAddress;
    impl_->session.address = sessionBusAddress;
}

SessionLock::~SessionLock() = default;

int SessionLock::IsDesktopLocked() {
    int locked = 0;
    if (impl_->AskLogind(locked) || impl_->AskScreenSaver(locked)) impl_->last = locked;
    return impl_->last;
}

}  // namespace platform
