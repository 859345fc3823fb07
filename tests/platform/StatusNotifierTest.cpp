// The tray icon as a StatusNotifierItem on a private bus, with a stand-in
// StatusNotifierWatcher; the test then plays the panel: it reads the item's
// properties and menu and clicks.
#include "platform/linux/StatusNotifier.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DbusDaemon.h"
#include "tests/support/FakeDbusService.h"

#include <atomic>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Introspection data for a watcher that only takes item registrations, each passing a string.
const char* kWatcherXml =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
    "</interface></node>";

// Opens a client connection to the bus daemon at the given address. It returns nullptr on failure,
// and the caller must release the connection.
GDBusConnection* Connect(const std::string& address) {
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

// A blocking call with a 5 s timeout. It returns nullptr if the call fails or the name is not on
// the bus.
GVariant* Call(GDBusConnection* c, const std::string& name, const char* path, const char* iface, const char* method,
               GVariant* args) {
    return g_dbus_connection_call_sync(c, name.c_str(), path, iface, method, args, nullptr, G_DBUS_CALL_FLAGS_NONE,
                                       5000, nullptr, nullptr);
}

// Property Get replies with a (v) tuple, so this unwraps the value and drops the reply. It returns
// nullptr if the call fails, and the caller must release the value.
GVariant* Property(GDBusConnection* c, const std::string& name, const char* path, const char* iface,
                   const char* prop) {
    GVariant* r = Call(c, name, path, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", iface, prop));
    if (!r) return nullptr;
    GVariant* v = nullptr;
    g_variant_get(r, "(v)", &v);
    g_variant_unref(r);
    return v;
}

platform::TrayIconImage Icon(int size) {
    platform::TrayIconImage icon;
    icon.width = icon.height = size;
    // A square of one opaque colour, with alpha 0xFF in the top byte of each ARGB pixel.
    icon.argb.assign(static_cast<size_t>(size * size), 0xFF4FB6ABu);
    return icon;
}

}  // namespace

TEST(StatusNotifier, RegistersShowsItsIconAndMenuAndReportsClicks) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    std::mutex lock;
    std::vector<std::string> registered;
    // The watcher records each name an item registers with. It runs on the fake's side of the bus,
    // hence the mutex.
    testsupport::FakeDbusService watcher(bus.Address(), "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                         kWatcherXml, [&](const std::string&, GVariant* params) -> GVariant* {
                                             const gchar* s = nullptr;
                                             g_variant_get(params, "(&s)", &s);
                                             std::lock_guard<std::mutex> g(lock);
                                             registered.push_back(s);
                                             return nullptr;
                                         });
    ASSERT_TRUE(watcher.Ok());

    std::atomic<int> activations{0};
    std::atomic<int> chosen{0};
    platform::StatusNotifier tray(bus.Address());
    ASSERT_TRUE(tray.Start("Tavolen", {Icon(16), Icon(22)}, {{40001, "退出"}},
                           {[&] { ++activations; }, nullptr, [&](int id) { chosen = id; }, nullptr}));
    {
        std::lock_guard<std::mutex> g(lock);
        // The registration is checked right after Start with no wait, so Start has already
        // registered with the watcher under the item's bus name.
        ASSERT_EQ(registered, std::vector<std::string>{tray.BusName()});
    }

    GDBusConnection* panel = Connect(bus.Address());
    ASSERT_NE(panel, nullptr);
    const std::string item = tray.BusName();

    GVariant* pixmaps = Property(panel, item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "IconPixmap");
    ASSERT_NE(pixmaps, nullptr);
    // One pixmap is expected per icon given to Start, in the same order. The second is the
    // 22-pixel one.
    ASSERT_EQ(g_variant_n_children(pixmaps), 2u);
    gint w = 0, h = 0;
    GVariant* bytes = nullptr;
    g_variant_get_child(pixmaps, 1, "(ii@ay)", &w, &h, &bytes);
    EXPECT_EQ(w, 22);
    // Four bytes per pixel: a 22 by 22 icon carries 1936 bytes.
    EXPECT_EQ(g_variant_n_children(bytes), 22u * 22u * 4u);
    gsize n = 0;
    const guint8* px = static_cast<const guint8*>(g_variant_get_fixed_array(bytes, &n, 1));
    EXPECT_EQ(px[0], 0xFF);  // alpha first: network byte order ARGB
    EXPECT_EQ(px[1], 0x4F);
    g_variant_unref(bytes);
    g_variant_unref(pixmaps);

    GVariant* menuPath = Property(panel, item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Menu");
    ASSERT_NE(menuPath, nullptr);
    EXPECT_STREQ(g_variant_get_string(menuPath, nullptr), "/MenuBar");
    g_variant_unref(menuPath);

    // Asks for the whole tree from the root item with no property filter. The reply's second
    // element is the root, whose third element holds its children.
    GVariant* layout = Call(panel, item, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                            g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    ASSERT_NE(layout, nullptr);
    GVariant* root = g_variant_get_child_value(layout, 1);
    GVariant* children = g_variant_get_child_value(root, 2);
    ASSERT_EQ(g_variant_n_children(children), 1u);
    // Each child arrives wrapped in a variant and unpacks as id, properties and its own children.
    GVariant* child = g_variant_get_variant(g_variant_get_child_value(children, 0));
    gint id = 0;
    GVariant* props = nullptr;
    g_variant_get(child, "(i@a{sv}@av)", &id, &props, nullptr);
    EXPECT_EQ(id, 40001);
    const gchar* label = nullptr;
    ASSERT_TRUE(g_variant_lookup(props, "label", "&s", &label));
    EXPECT_STREQ(label, "退出");

    GVariant* r = Call(panel, item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                       g_variant_new("(ii)", 10, 10));
    ASSERT_NE(r, nullptr);
    g_variant_unref(r);
    // The activation callback has run by the time the call returns.
    EXPECT_EQ(activations.load(), 1);

    r = Call(panel, item, "/MenuBar", "com.canonical.dbusmenu", "Event",
             g_variant_new("(isvu)", 40001, "clicked", g_variant_new_int32(0), 0u));
    ASSERT_NE(r, nullptr);
    g_variant_unref(r);
    // A clicked event for a known id reaches the menu callback with that id.
    EXPECT_EQ(chosen.load(), 40001);

    // Panels such as xfce4-panel send clicks as a group; ids that are no item come back as errors.
    chosen = 0;
    GVariantBuilder events;
    g_variant_builder_init(&events, G_VARIANT_TYPE("a(isvu)"));
    g_variant_builder_add(&events, "(isvu)", 40001, "clicked", g_variant_new_int32(0), 0u);
    g_variant_builder_add(&events, "(isvu)", 999, "clicked", g_variant_new_int32(0), 0u);
    r = Call(panel, item, "/MenuBar", "com.canonical.dbusmenu", "EventGroup", g_variant_new("(a(isvu))", &events));
    ASSERT_NE(r, nullptr);
    GVariant* errors = g_variant_get_child_value(r, 0);
    // Only the unknown id 999 is listed as an error.
    ASSERT_EQ(g_variant_n_children(errors), 1u);
    gint32 wrong = 0;
    g_variant_get_child(errors, 0, "i", &wrong);
    EXPECT_EQ(wrong, 999);
    g_variant_unref(errors);
    g_variant_unref(r);
    // chosen was reset before the group, so 40001 here shows that the valid event in the group was
    // still delivered.
    EXPECT_EQ(chosen.load(), 40001);

    // The tooltip: the title, then the state the program gives it.
    tray.SetToolTip("手动护眼中 40%");
    GVariant* tip = Property(panel, item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "ToolTip");
    ASSERT_NE(tip, nullptr);
    const gchar* title = nullptr;
    const gchar* text = nullptr;
    // The tooltip is icon name, icon pixmaps, title and text. Only the title and text are read.
    g_variant_get(tip, "(&sa(iiay)&s&s)", nullptr, nullptr, &title, &text);
    EXPECT_STREQ(title, "Tavolen");
    EXPECT_STREQ(text, "手动护眼中 40%");
    g_variant_unref(tip);

    tray.Stop();
    // Gone from the bus once stopped: the panel drops the icon.
    r = Call(panel, item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", g_variant_new("(ii)", 0, 0));
    // After Stop the call fails and no activation is counted.
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(activations.load(), 1);
    g_object_unref(panel);
}

TEST(StatusNotifier, WithoutABusThereIsNoItem) {
    platform::StatusNotifier tray("unix:path=/nonexistent/bus");
    // Start fails when the bus cannot be reached within the 500 ms given, and the item does not
    // stay running.
    EXPECT_FALSE(tray.Start("Tavolen", {Icon(16)}, {{40001, "退出"}}, {}, 500));
    EXPECT_FALSE(tray.Running());
}

// A panel that starts after the program, or restarts (a new watcher takes
// the name), gets the item without the program doing anything.
TEST(StatusNotifier, AWatcherThatComesLaterOrComesBackGetsTheItem) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    std::mutex lock;
    std::vector<std::string> seen;  // items registered, watcher after watcher
    std::vector<bool> reports;      // what the item said of its registration
    auto makeWatcher = [&] {
        return std::make_unique<testsupport::FakeDbusService>(
            bus.Address(), "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", kWatcherXml,
            [&](const std::string&, GVariant* params) -> GVariant* {
                const gchar* name = nullptr;
                g_variant_get(params, "(&s)", &name);
                std::lock_guard<std::mutex> g(lock);
                seen.push_back(name);
                return nullptr;
            });
    };
    auto reportsSoFar = [&] {
        std::lock_guard<std::mutex> g(lock);
        return reports;
    };
    auto itemsSeen = [&] {
        std::lock_guard<std::mutex> g(lock);
        return seen.size();
    };
    platform::StatusNotifier tray(bus.Address());
    platform::StatusNotifier::Callbacks callbacks;
    callbacks.registered = [&](bool now) {
        std::lock_guard<std::mutex> g(lock);
        reports.push_back(now);
    };
    // With no watcher on the bus, Start returns false, yet the item keeps running, unregistered,
    // so that it can register later.
    EXPECT_FALSE(tray.Start("Tavolen", {Icon(16)}, {{40001, "退出"}}, callbacks, 500));
    EXPECT_TRUE(tray.Running());
    EXPECT_FALSE(tray.Registered());

    auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->Ok());
    // The new watcher must receive a registration with no call from the test.
    ASSERT_TRUE(testsupport::WaitFor([&] { return itemsSeen() == 1; }, 5000));
    EXPECT_TRUE(testsupport::WaitFor([&] { return reportsSoFar() == std::vector<bool>{true}; }, 5000));
    EXPECT_TRUE(tray.Registered());

    watcher.reset();  // the panel quits
    // The watcher leaving is reported as a loss of registration.
    EXPECT_TRUE(testsupport::WaitFor([&] { return reportsSoFar() == std::vector<bool>{true, false}; }, 5000));
    watcher = makeWatcher();  // and comes back
    ASSERT_TRUE(watcher->Ok());
    EXPECT_TRUE(testsupport::WaitFor([&] { return itemsSeen() == 2; }, 5000));
    // Reports follow each change: registered, lost, registered again.
    EXPECT_TRUE(testsupport::WaitFor([&] { return reportsSoFar() == std::vector<bool>{true, false, true}; }, 5000));
    // The lock is held to the end of the test while the recorded names are checked.
    std::lock_guard<std::mutex> g(lock);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], tray.BusName());
    // Both registrations use the same bus name, so the item itself is unchanged.
    EXPECT_EQ(seen[1], tray.BusName());
}
