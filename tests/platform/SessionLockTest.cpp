// The lock answer against private buses with stand-ins for logind and the
// screen saver that the test toggles.
#include "platform/SessionLock.h"
#include "tests/support/DbusDaemon.h"

#include <atomic>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Owns a name on a bus and serves one object from a GLib main loop thread.
class FakeService {
public:
    FakeService(const std::string& address, const char* busName, const char* path, const char* xml)
        : ctx_(g_main_context_new()) {
        thread_ = std::thread([=, this] {
            g_main_context_push_thread_default(ctx_);
            GError* err = nullptr;
            conn_ = g_dbus_connection_new_for_address_sync(
                address.c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &err);
            if (conn_) {
                GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
                static const GDBusInterfaceVTable vtable = {HandleCall, HandleGetProperty, nullptr, {}};
                g_dbus_connection_register_object(conn_, path, node->interfaces[0], &vtable, this, nullptr, nullptr);
                g_dbus_node_info_unref(node);
                GVariant* r = g_dbus_connection_call_sync(conn_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "RequestName",
                                                          g_variant_new("(su)", busName, 0u), nullptr,
                                                          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
                if (r) g_variant_unref(r);
            }
            if (err) g_error_free(err);
            loop_ = g_main_loop_new(ctx_, FALSE);
            ready_ = true;
            g_main_loop_run(loop_);
            if (conn_) g_object_unref(conn_);
            g_main_context_pop_thread_default(ctx_);
        });
        while (!ready_) std::this_thread::yield();
    }
    ~FakeService() {
        GSource* s = g_idle_source_new();
        g_source_set_callback(
            s, [](gpointer l) -> gboolean { g_main_loop_quit(static_cast<GMainLoop*>(l)); return G_SOURCE_REMOVE; },
            loop_, nullptr);
        g_source_attach(s, ctx_);
        g_source_unref(s);
        thread_.join();
        g_main_loop_unref(loop_);
        g_main_context_unref(ctx_);
    }
    std::atomic<bool> active{false};

private:
    static void HandleCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                           GDBusMethodInvocation* inv, gpointer self) {
        g_dbus_method_invocation_return_value(
            inv, g_variant_new("(b)", static_cast<FakeService*>(self)->active.load() ? TRUE : FALSE));
    }
    static GVariant* HandleGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                       GError**, gpointer self) {
        return g_variant_new_boolean(static_cast<FakeService*>(self)->active.load() ? TRUE : FALSE);
    }
    GMainContext* ctx_;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* conn_ = nullptr;
    std::atomic<bool> ready_{false};
    std::thread thread_;
};

const char* kScreenSaverXml =
    "<node><interface name='org.freedesktop.ScreenSaver'>"
    "<method name='GetActive'><arg type='b' direction='out'/></method></interface></node>";
const char* kLogindXml =
    "<node><interface name='org.freedesktop.login1.Session'>"
    "<property name='LockedHint' type='b' access='read'/></interface></node>";

}  // namespace

TEST(SessionLock, NothingToAskMeansNotLocked) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    platform::SessionLock lock("unix:path=/nonexistent/bus", bus.Address());
    EXPECT_EQ(lock.IsDesktopLocked(), 0);
}

TEST(SessionLock, ScreenSaverAnswersAndTheLastAnswerStands) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    platform::SessionLock lock("unix:path=/nonexistent/bus", bus.Address());
    int lastAnswer = 0;
    {
        FakeService saver(bus.Address(), "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                          kScreenSaverXml);
        EXPECT_EQ(lock.IsDesktopLocked(), 0);
        saver.active = true;
        EXPECT_EQ(lock.IsDesktopLocked(), 1);
        saver.active = false;
        EXPECT_EQ(lock.IsDesktopLocked(), 0);
        saver.active = true;
        lastAnswer = lock.IsDesktopLocked();
    }
    EXPECT_EQ(lastAnswer, 1);
    EXPECT_EQ(lock.IsDesktopLocked(), 1);  // the service is gone: keep the last answer
}

TEST(SessionLock, LogindComesFirst) {
    testsupport::DbusDaemon system, session;
    ASSERT_TRUE(system.Ok());
    ASSERT_TRUE(session.Ok());
    FakeService logind(system.Address(), "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
                       kLogindXml);
    FakeService saver(session.Address(), "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                      kScreenSaverXml);
    platform::SessionLock lock(system.Address(), session.Address());
    saver.active = true;  // logind says unlocked, and it is asked first
    EXPECT_EQ(lock.IsDesktopLocked(), 0);
    logind.active = true;
    EXPECT_EQ(lock.IsDesktopLocked(), 1);
}
