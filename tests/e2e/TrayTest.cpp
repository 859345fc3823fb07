// The real program's notification-area icon: a StatusNotifierItem when a
// watcher is on the bus (its menu's exit command ends the program with the
// display neutral), else an XEmbed icon in the system tray.
#include "tests/e2e/ProgramFixture.h"
#include "tests/support/DbusDaemon.h"
#include "tests/support/FakeDbusService.h"
#include "tests/support/TrayHost.h"

#include <csignal>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <chrono>
#include <thread>
#include <gio/gio.h>
#include <mutex>

namespace {

const char* kWatcherXml =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
    "</interface></node>";


}  // namespace

using Tray = ProgramFixture;

namespace {

// A panel on a private session bus: the StatusNotifierWatcher the item
// registers with, and calls into the item as a panel makes them.
class Panel {
public:
    Panel()
        : watcher_(bus_.Address(), "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", kWatcherXml,
                   [this](const std::string&, GVariant* params) -> GVariant* {
                       const gchar* s = nullptr;
                       g_variant_get(params, "(&s)", &s);
                       std::lock_guard<std::mutex> g(lock_);
                       item_ = s;
                       return nullptr;
                   }) {
        conn_ = g_dbus_connection_new_for_address_sync(
            bus_.Address().c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
    }
    ~Panel() {
        if (conn_) g_object_unref(conn_);
    }
    bool Ok() const { return bus_.Ok() && watcher_.Ok() && conn_; }
    const std::string& Address() const { return bus_.Address(); }
    // The bus name the item registered, empty until it has.
    std::string Item() {
        std::lock_guard<std::mutex> g(lock_);
        return item_;
    }
    bool WaitForItem() {
        return testsupport::WaitFor([&] { return !Item().empty(); }, 5000);
    }
    // A call on the item's bus name; the reply (may be null), to unref.
    GVariant* Call(const char* path, const char* iface, const char* method, GVariant* args,
                   const GVariantType* replyType = nullptr, const std::string& dest = std::string()) {
        return g_dbus_connection_call_sync(conn_, dest.empty() ? Item().c_str() : dest.c_str(), path, iface,
                                           method, args, replyType, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    }

private:
    testsupport::DbusDaemon bus_;
    std::mutex lock_;
    std::string item_;
    testsupport::FakeDbusService watcher_;
    GDBusConnection* conn_ = nullptr;
};

}  // namespace

TEST_F(Tray, StatusNotifierMenuExitLeavesTheDisplayNeutral) {
    Panel panel;
    ASSERT_TRUE(panel.Ok());
    WriteSettings("pos=dword:50\n");
    auto p = Start({}, {{"DBUS_SESSION_BUS_ADDRESS", panel.Address()}});
    ASSERT_TRUE(panel.WaitForItem()) << p->Output();
    ASSERT_TRUE(WaitForGreen255(Colour1Green255(50), 5000));
    const std::string item = panel.Item();

    GVariant* r = panel.Call("/MenuBar", "com.canonical.dbusmenu", "Event",
                             g_variant_new("(isvu)", 40001, "clicked", g_variant_new_int32(0), 0u));
    if (r) g_variant_unref(r);
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
    EXPECT_TRUE(Gamma().IsIdentity());
    // The item is gone from the bus.
    r = panel.Call("/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", item.c_str()),
                   G_VARIANT_TYPE("(b)"), "org.freedesktop.DBus");
    ASSERT_NE(r, nullptr);
    gboolean has = TRUE;
    g_variant_get(r, "(b)", &has);
    EXPECT_FALSE(has);
    g_variant_unref(r);
}

TEST_F(Tray, StatusNotifierActivateTogglesTheSettingsWindow) {
    Panel panel;
    ASSERT_TRUE(panel.Ok());
    auto p = Start({}, {{"DBUS_SESSION_BUS_ADDRESS", panel.Address()}});
    ASSERT_TRUE(panel.WaitForItem()) << p->Output();
    ASSERT_TRUE(WaitMapped("Tavolen设置窗", true)) << p->Output();
    auto activate = [&] {
        GVariant* r = panel.Call("/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                                 g_variant_new("(ii)", 10, 10));
        if (r) g_variant_unref(r);
    };
    activate();
    EXPECT_TRUE(WaitMapped("Tavolen设置窗", false));
    activate();
    EXPECT_TRUE(WaitMapped("Tavolen设置窗", true));
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(Tray, WithoutAWatcherTheIconDocksInTheSystemTray) {
    testsupport::TrayHost host(x_.Name());
    ASSERT_TRUE(host.Ok());
    testsupport::DbusDaemon bus;  // a session bus without a StatusNotifierWatcher
    ASSERT_TRUE(bus.Ok());
    auto p = Start({}, {{"DBUS_SESSION_BUS_ADDRESS", bus.Address()}});
    EXPECT_TRUE(testsupport::WaitFor([&] { return host.Icons().size() == 1; }, 5000)) << p->Output();

    // A left click on the icon hides the shown settings window, a second shows it again.
    auto clickIcon = [&] {
        XTestFakeMotionEvent(dpy_, 0, host.IconX(), host.IconY(), 0);
        XTestFakeButtonEvent(dpy_, 1, True, 0);
        XTestFakeButtonEvent(dpy_, 1, False, 0);
        XSync(dpy_, False);
    };
    ASSERT_TRUE(WaitMapped("Tavolen设置窗", true));
    clickIcon();
    EXPECT_TRUE(WaitMapped("Tavolen设置窗", false));
    clickIcon();
    EXPECT_TRUE(WaitMapped("Tavolen设置窗", true));
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(Tray, SystemTrayMenuExitLeavesTheDisplayNeutral) {
    testsupport::TrayHost host(x_.Name());
    ASSERT_TRUE(host.Ok());
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    WriteSettings("pos=dword:50\n");
    auto p = Start({}, {{"DBUS_SESSION_BUS_ADDRESS", bus.Address()}});
    ASSERT_TRUE(testsupport::WaitFor([&] { return host.Icons().size() == 1; }, 5000)) << p->Output();
    ASSERT_TRUE(WaitForGreen255(Colour1Green255(50), 5000));
    Display* dpy = dpy_;
    // Right click: the menu opens at the pointer; Down picks "Quit", Enter runs it.
    XTestFakeMotionEvent(dpy, 0, host.IconX(), host.IconY(), 0);
    XTestFakeButtonEvent(dpy, 3, True, 0);
    XTestFakeButtonEvent(dpy, 3, False, 0);
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (KeySym key : {XK_Down, XK_Return}) {
        XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, key), True, 0);
        XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, key), False, 0);
        XSync(dpy, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
    EXPECT_TRUE(Gamma().IsIdentity());
}
