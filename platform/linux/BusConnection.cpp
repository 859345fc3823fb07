/*
 * Opens D-Bus connections and makes blocking method calls through GDBus, turning GLib errors into
 * a null result or, for calls, error text. A given address opens a private connection. Otherwise
 * the shared bus of the requested type is used, and for the session bus only after the environment
 * check. The caller owns each returned connection or reply.
 */
#include "platform/linux/BusConnection.h"

#include <cstdlib>
#include <sys/stat.h>

namespace platform {
namespace {

bool SessionBusAnnounced() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A non-empty address variable is enough. Otherwise $XDG_RUNTIME_DIR/bus must exist and be a
    // socket.
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

GDBusConnection* OpenBus(GBusType type, const std::string& address) {
    GError* err = nullptr;
    GDBusConnection* conn = nullptr;
    if (!address.empty()) {
        // These flags authenticate as a client and register with the bus, as the shared
        // connections do.
        conn = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &err);
    } else if (type != G_BUS_TYPE_SESSION || SessionBusAnnounced()) {
        // The system bus is opened without a check. An unannounced session bus leaves conn null
        // with no error.
        conn = g_bus_get_sync(type, nullptr, &err);
    }
    if (err) g_error_free(err);
    // The program decides what a lost bus means, not GLib.
    if (conn) g_dbus_connection_set_exit_on_close(conn, FALSE);
    return conn;
}

GVariant* CallMethod(GDBusConnection* conn, const char* name, const char* path, const char* iface,
                     const char* method, GVariant* args, const char* replyType, int timeoutMs, std::string* error) {
    GError* err = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(conn, name, path, iface, method, args,
                                                  replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &err);
    if (err) {
        // On success `error` is left untouched.
        if (error) *error = err->message;
        g_error_free(err);
    }
    return reply;
}

}  // namespace platform
