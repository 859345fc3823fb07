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

uint16_t Green255(int level) { return static_cast<uint16_t>(65535 * (1 - 0.25 * (level * 0.01))); }

}  // namespace

using Tray = ProgramFixture;

TEST_F(Tray, StatusNotifierMenuExitLeavesTheDisplayNeutral) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    std::mutex lock;
    std::string item;
    testsupport::FakeDbusService watcher(bus.Address(), "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                         kWatcherXml, [&](const std::string&, GVariant* params) -> GVariant* {
                                             const gchar* s = nullptr;
                                             g_variant_get(params, "(&s)", &s);
                                             std::lock_guard<std::mutex> g(lock);
                                             item = s;
                                             return nullptr;
                                         });
    ASSERT_TRUE(watcher.Ok());
    WriteSettings("pos=dword:50\n");
    auto p = Start({}, {{"DBUS_SESSION_BUS_ADDRESS", bus.Address()}});
    ASSERT_TRUE(testsupport::WaitFor([&] {
        std::lock_guard<std::mutex> g(lock);
        return !item.empty();
    }, 5000)) << p->Output();
    ASSERT_TRUE(WaitForGreen255(Green255(50), 5000));

    GDBusConnection* panel = g_dbus_connection_new_for_address_sync(
        bus.Address().c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    ASSERT_NE(panel, nullptr);
    GVariant* r = g_dbus_connection_call_sync(panel, item.c_str(), "/MenuBar", "com.canonical.dbusmenu", "Event",
                                              g_variant_new("(isvu)", 40001, "clicked", g_variant_new_int32(0), 0u),
                                              nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (r) g_variant_unref(r);
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
    EXPECT_TRUE(Gamma().IsIdentity());
    // The item is gone from the bus.
    r = g_dbus_connection_call_sync(panel, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", g_variant_new("(s)", item.c_str()), G_VARIANT_TYPE("(b)"),
                                    G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    gboolean has = TRUE;
    g_variant_get(r, "(b)", &has);
    EXPECT_FALSE(has);
    g_variant_unref(r);
    g_object_unref(panel);
}

TEST_F(Tray, WithoutAWatcherTheIconDocksInTheSystemTray) {
    testsupport::TrayHost host(x_.Name());
    ASSERT_TRUE(host.Ok());
    testsupport::DbusDaemon bus;  // a session bus without a StatusNotifierWatcher
    ASSERT_TRUE(bus.Ok());
    auto p = Start({}, {{"DBUS_SESSION_BUS_ADDRESS", bus.Address()}});
    EXPECT_TRUE(testsupport::WaitFor([&] { return host.Icons().size() == 1; }, 5000)) << p->Output();

    // A left click on the icon hides the shown settings window, a second shows it again.
    Display* dpy = XOpenDisplay(x_.Name().c_str());
    ASSERT_NE(dpy, nullptr);
    auto settingsMapped = [&] {
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        bool mapped = false;
        XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n);
        const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
        for (unsigned i = 0; i < n; ++i) {
            Atom type;
            int format;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(dpy, children[i], netName, 0, 256, False, AnyPropertyType, &type, &format, &count,
                                   &after, &data) == Success && data &&
                std::string(reinterpret_cast<char*>(data), count) == "Tavolen设置窗") {
                XWindowAttributes a {};
                mapped = XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable;
            }
            if (data) XFree(data);
        }
        if (children) XFree(children);
        return mapped;
    };
    auto clickIcon = [&] {
        XTestFakeMotionEvent(dpy, 0, host.IconX(), host.IconY(), 0);
        XTestFakeButtonEvent(dpy, 1, True, 0);
        XTestFakeButtonEvent(dpy, 1, False, 0);
        XSync(dpy, False);
    };
    ASSERT_TRUE(testsupport::WaitFor(settingsMapped, 5000));
    clickIcon();
    EXPECT_TRUE(testsupport::WaitFor([&] { return !settingsMapped(); }, 5000));
    clickIcon();
    EXPECT_TRUE(testsupport::WaitFor(settingsMapped, 5000));
    XCloseDisplay(dpy);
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
    ASSERT_TRUE(WaitForGreen255(Green255(50), 5000));
    Display* dpy = XOpenDisplay(x_.Name().c_str());
    ASSERT_NE(dpy, nullptr);
    // Right click: the menu opens at the pointer; Down picks "退出", Enter runs it.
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
    XCloseDisplay(dpy);
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
    EXPECT_TRUE(Gamma().IsIdentity());
}
