/*
 * Runs one D-Bus object on its own thread: the constructor starts a thread that connects to the
 * bus address, registers the first interface of the introspection XML at the path, asks for the
 * bus name and then runs a GLib main loop on a private context, while the constructor spins until
 * that setup is done. Incoming method calls and property reads are forwarded to the stored
 * handlers on that thread, and FailCall lets a method handler swap its reply for a D-Bus error.
 * The destructor queues a quit on the loop's context and joins the thread, which closes the
 * connection before it ends.
 */
#include "tests/support/FakeDbusService.h"

#include <gio/gio.h>
#include <optional>
#include <utility>

namespace testsupport {
namespace {

// Set by FailCall inside a handler; handlers run on their service's thread.
thread_local std::optional<std::pair<std::string, std::string>> failure;

// Clears any stale failure, then asks the handler for a reply (nullptr when there is no handler,
// which answers with an empty reply). If FailCall ran meanwhile, it answers with that error
// instead, and a reply the handler built is sunk and freed, since it would otherwise leak as a
// floating reference.
void HandleCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* params,
                GDBusMethodInvocation* inv, gpointer self) {
    auto* handler = static_cast<FakeDbusService::MethodHandler*>(self);
    failure.reset();
    GVariant* reply = (*handler) ? (*handler)(method, params) : nullptr;
    if (failure) {
        if (reply) g_variant_unref(g_variant_ref_sink(reply));
        g_dbus_method_invocation_return_dbus_error(inv, failure->first.c_str(), failure->second.c_str());
        failure.reset();
        return;
    }
    g_dbus_method_invocation_return_value(inv, reply);
}

GVariant* HandleGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
                            gpointer self) {
    auto* handler = static_cast<FakeDbusService::PropertyHandler*>(self);
    return (*handler) ? (*handler)(name) : nullptr;
}

}  // namespace

FakeDbusService::FakeDbusService(const std::string& address, const std::string& busName, const std::string& path,
                                 const std::string& xml, MethodHandler onCall, PropertyHandler onProperty)
    : onCall_(std::move(onCall)), onProperty_(std::move(onProperty)), ctx_(g_main_context_new()) {
    // The thread captures copies of the string arguments, so the caller's strings need not outlive
    // the constructor; conn_ and ok_ are written here before ready_ is set.
    thread_ = std::thread([=, this] {
        g_main_context_push_thread_default(ctx_);
        GError* err = nullptr;
        conn_ = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &err);
        if (err) g_error_free(err);
        if (conn_) {
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml.c_str(), nullptr);
            // Method calls and property reads get their own handler objects as user data.
            static const GDBusInterfaceVTable vtable = {
                [](GDBusConnection* c, const gchar* s, const gchar* p, const gchar* i, const gchar* m, GVariant* a,
                   GDBusMethodInvocation* inv, gpointer self) {
                    // The vtable is static and shared by every instance; the captureless lambdas
                    // convert to function pointers, and the `this` passed at registration picks
                    // the instance.
                    HandleCall(c, s, p, i, m, a, inv, &static_cast<FakeDbusService*>(self)->onCall_);
                },
                [](GDBusConnection* c, const gchar* s, const gchar* p, const gchar* i, const gchar* n, GError** e,
                   gpointer self) -> GVariant* {
                    return HandleGetProperty(c, s, p, i, n, e, &static_cast<FakeDbusService*>(self)->onProperty_);
                },
                nullptr,
                {}};
            // Only node->interfaces[0] is served; a parse failure or a failed registration leaves
            // ok_ false but still starts the loop, so the constructor returns either way.
            if (node && g_dbus_connection_register_object(conn_, path.c_str(), node->interfaces[0], &vtable, this,
                                                          nullptr, nullptr)) {
                GVariant* r = g_dbus_connection_call_sync(conn_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "RequestName",
                                                          g_variant_new("(su)", busName.c_str(), 4u),
                                                          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000,
                                                          nullptr, nullptr);
                if (r) {
                    guint32 code = 0;
                    g_variant_get(r, "(u)", &code);
                    ok_ = code == 1;  // primary owner
                    g_variant_unref(r);
                }
            }
            if (node) g_dbus_node_info_unref(node);
        }
        // The loop is created before ready_ is set, and the destructor can run only after the
        // constructor's wait, so it always finds loop_ set.
        loop_ = g_main_loop_new(ctx_, FALSE);
        ready_ = true;
        g_main_loop_run(loop_);
        if (conn_) {
            g_dbus_connection_close_sync(conn_, nullptr, nullptr);
            g_object_unref(conn_);
        }
        g_main_context_pop_thread_default(ctx_);
    });
    while (!ready_) std::this_thread::yield();
}

// Stores the error in the calling thread's slot, so it takes effect only when called on the
// service thread during a method handler; HandleCall consumes and clears it.
void FakeDbusService::FailCall(const std::string& errorName, const std::string& message) {
    failure.emplace(errorName, message);
}

// Quitting goes through an idle source on the service's context so g_main_loop_quit runs on the
// service thread; the loop and context are released only after the join, when nothing else uses
// them.
FakeDbusService::~FakeDbusService() {
    GSource* s = g_idle_source_new();
    g_source_set_callback(
        s, [](gpointer l) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(l));
            return G_SOURCE_REMOVE;
        },
        loop_, nullptr);
    g_source_attach(s, ctx_);
    g_source_unref(s);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(ctx_);
}

}  // namespace testsupport
