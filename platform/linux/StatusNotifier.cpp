/*
 * Publishes a tray icon and its flat menu on the session bus from a separate GLib thread. Start
 * copies the title, icons, menu and callbacks into Impl and runs Export and RegisterAndWatch on
 * the bus thread. It blocks on a promise until that setup reports. The static vtable functions
 * answer incoming calls and property reads with Impl as user data, and a name watch registers the
 * item again whenever a watcher owner appears. The tooltip text is the one field the caller's
 * thread writes after start, so tipLock guards it.
 */
#include "platform/linux/StatusNotifier.h"

#include "platform/linux/BusConnection.h"
#include "platform/linux/GMainThread.h"

#include <atomic>
#include <future>
#include <memory>
#include <gio/gio.h>
#include <mutex>
#include <unistd.h>

namespace platform {
namespace {

// Item interface description; Export registers its first interface at kItemPath, and the Menu
// property sends hosts on to kMenuPath.
const char* kItemXml =
    "<node><interface name='org.kde.StatusNotifierItem'>"
    "<property name='Category' type='s' access='read'/>"
    "<property name='Id' type='s' access='read'/>"
    "<property name='Title' type='s' access='read'/>"
    "<property name='Status' type='s' access='read'/>"
    "<property name='WindowId' type='i' access='read'/>"
    "<property name='IconName' type='s' access='read'/>"
    "<property name='IconPixmap' type='a(iiay)' access='read'/>"
    "<property name='ToolTip' type='(sa(iiay)ss)' access='read'/>"
    "<property name='ItemIsMenu' type='b' access='read'/>"
    "<property name='Menu' type='o' access='read'/>"
    "<method name='ContextMenu'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>"
    "<method name='Activate'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>"
    "<method name='SecondaryActivate'><arg name='x' type='i' direction='in'/>"
    "<arg name='y' type='i' direction='in'/></method>"
    "<method name='Scroll'><arg name='delta' type='i' direction='in'/>"
    "<arg name='orientation' type='s' direction='in'/></method>"
    "<signal name='NewIcon'/><signal name='NewTitle'/><signal name='NewToolTip'/>"
    "<signal name='NewStatus'><arg type='s'/></signal>"
    "</interface></node>";

const char* kMenuXml =
    "<node><interface name='com.canonical.dbusmenu'>"
    "<property name='Version' type='u' access='read'/>"
    "<property name='TextDirection' type='s' access='read'/>"
    "<property name='Status' type='s' access='read'/>"
    "<property name='IconThemePath' type='as' access='read'/>"
    "<method name='GetLayout'><arg type='i' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='u' direction='out'/><arg type='(ia{sv}av)' direction='out'/></method>"
    "<method name='GetGroupProperties'><arg type='ai' direction='in'/><arg type='as' direction='in'/>"
    "<arg type='a(ia{sv})' direction='out'/></method>"
    "<method name='GetProperty'><arg type='i' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='v' direction='out'/></method>"
    "<method name='Event'><arg type='i' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='v' direction='in'/><arg type='u' direction='in'/></method>"
    "<method name='EventGroup'><arg type='a(isvu)' direction='in'/><arg type='ai' direction='out'/></method>"
    "<method name='AboutToShow'><arg type='i' direction='in'/><arg type='b' direction='out'/></method>"
    "<method name='AboutToShowGroup'><arg type='ai' direction='in'/><arg type='ai' direction='out'/>"
    "<arg type='ai' direction='out'/></method>"
    "<signal name='LayoutUpdated'><arg type='u'/><arg type='i'/></signal>"
    "</interface></node>";

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

// Builds the IconPixmap value: one (width, height, bytes) tuple per image, with each pixel split
// most significant byte first, so 0xFF102030 becomes FF 10 20 30. An empty vector yields an empty
// array.
GVariant* IconPixmaps(const std::vector<TrayIconImage>& icons) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(iiay)"));
    for (const TrayIconImage& icon : icons) {
        // ARGB32 in network byte order.
        std::vector<guint8> bytes;
        bytes.reserve(icon.argb.size() * 4);
        for (uint32_t p : icon.argb) {
            bytes.push_back(static_cast<guint8>(p >> 24));
            bytes.push_back(static_cast<guint8>(p >> 16));
            bytes.push_back(static_cast<guint8>(p >> 8));
            bytes.push_back(static_cast<guint8>(p));
        }
        // The fixed array copies the bytes, so the local vector may go out of scope after this.
        GVariant* data = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
        g_variant_builder_add(&b, "(ii@ay)", icon.width, icon.height, data);
    }
    return g_variant_builder_end(&b);
}

}  // namespace

// Shared by the public methods and the bus thread; title, icons, menu and callbacks are set in
// Start before the thread begins and are only read afterwards.
struct StatusNotifier::Impl {
    std::string address;
    std::string title;
    std::vector<TrayIconImage> icons;
    std::vector<TrayMenuItem> menu;
    Callbacks callbacks;
    std::string busName;

    // The bus thread: exports, registers and answers the panel.
    std::unique_ptr<GMainThread> bus;
    GDBusConnection* conn = nullptr;
    // Zero means not registered or not watching, which Teardown relies on.
    guint itemReg = 0, menuReg = 0, watcherWatch = 0;
    bool running = false;
    // Atomic because the bus thread changes it while Start and Registered read it from the
    // caller's thread.
    std::atomic<bool> registered{false};
    // The watcher (its unique bus name) that has the item; bus thread only.
    std::string registeredWith;
    std::mutex tipLock;
    // Written by SetToolTip on the caller's thread and read by ItemProperty on the bus thread,
    // hence tipLock.
    std::string toolTip;

    // One leaf entry: its id and label, always enabled and visible, with an empty child list.
    GVariant* MenuItemLayout(const TrayMenuItem& item) {
        GVariantBuilder props;
        g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string(item.label.c_str()));
        g_variant_builder_add(&props, "{sv}", "enabled", g_variant_new_boolean(TRUE));
        g_variant_builder_add(&props, "{sv}", "visible", g_variant_new_boolean(TRUE));
        GVariantBuilder children;
        g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
        return g_variant_new("(ia{sv}av)", item.id, &props, &children);
    }

    // Answers GetLayout with revision 1. A parent id that matches an item returns that item alone.
    // Zero, or an id not in the menu, falls through to the root: id 0 with children-display
    // submenu and every item as a child. With items 5 and 7, Layout(7) gives item 7 and Layout(3)
    // gives the root holding both.
    GVariant* Layout(int parent) {
        if (parent != 0) {
            for (const TrayMenuItem& item : menu)
                if (item.id == parent) return g_variant_new("(u@(ia{sv}av))", 1u, MenuItemLayout(item));
        }
        GVariantBuilder props;
        g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
        GVariantBuilder children;
        g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
        for (const TrayMenuItem& item : menu) g_variant_builder_add(&children, "v", MenuItemLayout(item));
        return g_variant_new("(u(ia{sv}av))", 1u, 0, &props, &children);
    }

    // Activate and ContextMenu go to their callbacks, when set, on the bus thread; any other item
    // method, such as SecondaryActivate or Scroll, gets an empty reply without effect.
    static void ItemCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                         GVariant* params, GDBusMethodInvocation* inv, gpointer data) {
        Impl* self = static_cast<Impl*>(data);
        const std::string m = method;
        if (m == "Activate") {
            if (self->callbacks.activate) self->callbacks.activate();
        } else if (m == "ContextMenu") {
            gint x = 0, y = 0;
            g_variant_get(params, "(ii)", &x, &y);
            if (self->callbacks.contextMenu) self->callbacks.contextMenu(x, y);
        }
        g_dbus_method_invocation_return_value(inv, nullptr);
    }

    // Most properties are fixed; Title, IconPixmap and ToolTip come from Impl, and an unknown name
    // returns null.
    static GVariant* ItemProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                                  GError**, gpointer data) {
        Impl* self = static_cast<Impl*>(data);
        const std::string n = name;
        if (n == "Category") return g_variant_new_string("ApplicationStatus");
        if (n == "Id") return g_variant_new_string("tavolen");
        if (n == "Title") return g_variant_new_string(self->title.c_str());
        if (n == "Status") return g_variant_new_string("Active");
        if (n == "WindowId") return g_variant_new_int32(0);
        if (n == "IconName") return g_variant_new_string("");
        if (n == "IconPixmap") return IconPixmaps(self->icons);
        // The value is (icon name, pixmaps, heading, text): no icon, the title as heading and the
        // SetToolTip text beneath it.
        if (n == "ToolTip") {
            GVariantBuilder empty;
            g_variant_builder_init(&empty, G_VARIANT_TYPE("a(iiay)"));
            std::lock_guard<std::mutex> g(self->tipLock);
            return g_variant_new("(sa(iiay)ss)", "", &empty, self->title.c_str(), self->toolTip.c_str());
        }
        if (n == "ItemIsMenu") return g_variant_new_boolean(FALSE);
        if (n == "Menu") return g_variant_new_object_path(kMenuPath);
        return nullptr;
    }

    // Serves the menu from the flat item list: layouts, labels, single and grouped events, and
    // show notices that never ask for an update. An unknown method gets an UnknownMethod error.
    static void MenuCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                         GVariant* params, GDBusMethodInvocation* inv, gpointer data) {
        Impl* self = static_cast<Impl*>(data);
        const std::string m = method;
        if (m == "GetLayout") {
            gint parent = 0, depth = 0;
            // Null for the string array skips it, and depth is read but not used, so only parent
            // shapes the reply.
            g_variant_get(params, "(ii^a&s)", &parent, &depth, nullptr);
            g_dbus_method_invocation_return_value(inv, self->Layout(parent));
        } else if (m == "Event") {
            gint id = 0;
            const gchar* event = nullptr;
            g_variant_get(params, "(i&svu)", &id, &event, nullptr, nullptr);
            // Only a clicked event reaches menuItem; any other event name is acknowledged without
            // effect.
            if (event && std::string(event) == "clicked" && self->callbacks.menuItem) self->callbacks.menuItem(id);
            g_dbus_method_invocation_return_value(inv, nullptr);
        } else if (m == "AboutToShow") {
            // False tells the host that the menu needs no update before it shows.
            g_dbus_method_invocation_return_value(inv, g_variant_new("(b)", FALSE));
        } else if (m == "GetGroupProperties") {
            GVariantBuilder out;
            g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
            // The requested ids and property names are not consulted: every item's label is
            // returned.
            for (const TrayMenuItem& item : self->menu) {
                GVariantBuilder props;
                g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
                g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string(item.label.c_str()));
                g_variant_builder_add(&out, "(ia{sv})", item.id, &props);
            }
            g_dbus_method_invocation_return_value(inv, g_variant_new("(a(ia{sv}))", &out));
        } else if (m == "EventGroup") {
            // Panels such as xfce4-panel send their clicks as a group.
            GVariantBuilder errors;
            g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
            GVariantIter* events = nullptr;
            g_variant_get(params, "(a(isvu))", &events);
            gint id = 0;
            const gchar* event = nullptr;
            GVariant* data = nullptr;
            guint32 time = 0;
            // g_variant_iter_loop frees the previous round's values itself. An id not in the menu
            // goes into the error list instead of being dispatched.
            while (g_variant_iter_loop(events, "(i&svu)", &id, &event, &data, &time)) {
                if (!self->HasItem(id))
                    g_variant_builder_add(&errors, "i", id);
                else if (std::string(event) == "clicked" && self->callbacks.menuItem)
                    self->callbacks.menuItem(id);
            }
            g_variant_iter_free(events);
            g_dbus_method_invocation_return_value(inv, g_variant_new("(ai)", &errors));
        } else if (m == "AboutToShowGroup") {
            GVariantBuilder a, b;
            // Nothing needs an update and no id is in error, so both arrays stay empty.
            g_variant_builder_init(&a, G_VARIANT_TYPE("ai"));
            g_variant_builder_init(&b, G_VARIANT_TYPE("ai"));
            g_dbus_method_invocation_return_value(inv, g_variant_new("(aiai)", &a, &b));
        } else {
            g_dbus_method_invocation_return_error(inv, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no such method");
        }
    }

    bool HasItem(int id) const {
        for (const TrayMenuItem& item : menu)
            if (item.id == id) return true;
        return false;
    }

    // Fixed menu-level values; none depends on Impl, so the user data is ignored.
    static GVariant* MenuProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                                  GError**, gpointer) {
        const std::string n = name;
        if (n == "Version") return g_variant_new_uint32(3);
        if (n == "TextDirection") return g_variant_new_string("ltr");
        if (n == "Status") return g_variant_new_string("normal");
        if (n == "IconThemePath") return g_variant_new_strv(nullptr, 0);
        return nullptr;
    }

    // Runs on the bus thread: connect and export the item; false when there
    // is no bus to export it on.
    bool Export(int timeoutMs) {
        conn = OpenBus(G_BUS_TYPE_SESSION, address);
        // With no connection, Start returns false and discards the bus thread.
        if (!conn) return false;

        static std::atomic<int> counter{0};
        // The name is unique per process and per item: with pid 1234 and the second Export in this
        // process it is org.kde.StatusNotifierItem-1234-2. The counter is static, so it counts
        // across all StatusNotifier objects.
        busName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        GVariant* r = g_dbus_connection_call_sync(conn, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", busName.c_str(), 4u /* do not queue */),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr,
                                                  nullptr);
        // Only a failed call stops here; the result code inside the reply is not inspected.
        if (!r) return false;
        g_variant_unref(r);

        GDBusNodeInfo* itemInfo = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
        GDBusNodeInfo* menuInfo = g_dbus_node_info_new_for_xml(kMenuXml, nullptr);
        // Static tables outlive every registration; `this` is the user data through which the
        // handlers reach Impl.
        static const GDBusInterfaceVTable itemVtable = {ItemCall, ItemProperty, nullptr, {}};
        static const GDBusInterfaceVTable menuVtable = {MenuCall, MenuProperty, nullptr, {}};
        itemReg = g_dbus_connection_register_object(conn, kItemPath, itemInfo->interfaces[0], &itemVtable, this,
                                                    nullptr, nullptr);
        menuReg = g_dbus_connection_register_object(conn, kMenuPath, menuInfo->interfaces[0], &menuVtable, this,
                                                    nullptr, nullptr);
        // Registration keeps its own reference to the interface info, so the parsed nodes can be
        // released here.
        g_dbus_node_info_unref(itemInfo);
        g_dbus_node_info_unref(menuInfo);
        return itemReg && menuReg;
    }

    // The watcher's owner right now, empty when there is none.
    std::string WatcherOwner(int timeoutMs) {
        GVariant* r = g_dbus_connection_call_sync(conn, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "GetNameOwner",
                                                  g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(s)"),
                                                  G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, nullptr);
        // GetNameOwner fails when nobody owns the name, which yields an empty string.
        if (!r) return {};
        const gchar* owner = nullptr;
        g_variant_get(r, "(&s)", &owner);
        std::string o = owner ? owner : "";
        g_variant_unref(r);
        return o;
    }

    bool RegisterWith(const std::string& owner, int timeoutMs) {
        // NO_AUTO_START keeps the call from launching a watcher; any reply within the timeout
        // counts as success.
        GVariant* r = g_dbus_connection_call_sync(conn, owner.c_str(), "/StatusNotifierWatcher", kWatcherName,
                                                  "RegisterStatusNotifierItem", g_variant_new("(s)", busName.c_str()),
                                                  nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr,
                                                  nullptr);
        if (!r) return false;
        g_variant_unref(r);
        return true;
    }

    void SetRegistered(bool now, const std::string& owner) {
        registeredWith = now ? owner : std::string();
        // exchange returns the old value, so the callback fires only on a real change: a false
        // after a vanish that already reported false stays silent.
        if (registered.exchange(now) != now && callbacks.registered) callbacks.registered(now);
    }

    // A watcher that appears (a panel started or restarted) gets the item
    // again; one that goes away takes the icon with it.
    static void WatcherAppeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
        Impl* self = static_cast<Impl*>(data);
        // The name watch reports appeared for an owner that is already present, including the one
        // RegisterAndWatch registered with; this check avoids a second registration there.
        if (self->registered && self->registeredWith == owner) return;
        // Uses a fixed 2000 ms timeout rather than Start's; a failed registration clears
        // registeredWith and reports false if the item was registered.
        self->SetRegistered(self->RegisterWith(owner, 2000), owner);
    }

    static void WatcherVanished(GDBusConnection*, const gchar*, gpointer data) {
        static_cast<Impl*>(data)->SetRegistered(false, {});
    }

    // Runs on the bus thread before its loop: registers with the watcher
    // there is now, then follows the watcher's name.
    void RegisterAndWatch(int timeoutMs) {
        const std::string owner = WatcherOwner(timeoutMs);
        // With no watcher, or a refused registration, registered stays false, and the watch below
        // registers the item once a watcher appears.
        if (!owner.empty() && RegisterWith(owner, timeoutMs)) {
            registeredWith = owner;
            registered = true;
        }
        watcherWatch = g_bus_watch_name_on_connection(conn, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                      WatcherAppeared, WatcherVanished, this, nullptr);
    }

    // Stops following the watcher, unexports both objects, flushes pending messages, then closes
    // and drops the connection. Zeroing the fields makes a second call do nothing.
    void Teardown() {
        if (watcherWatch) g_bus_unwatch_name(watcherWatch);
        watcherWatch = 0;
        if (conn) {
            if (itemReg) g_dbus_connection_unregister_object(conn, itemReg);
            if (menuReg) g_dbus_connection_unregister_object(conn, menuReg);
            g_dbus_connection_flush_sync(conn, nullptr, nullptr);
            g_dbus_connection_close_sync(conn, nullptr, nullptr);
            g_object_unref(conn);
        }
        conn = nullptr;
        itemReg = menuReg = 0;
    }
};

StatusNotifier::StatusNotifier(const std::string& busAddress) : impl_(std::make_unique<Impl>()) {
    impl_->address = busAddress;
}

StatusNotifier::~StatusNotifier() { Stop(); }

bool StatusNotifier::Start(const std::string& title, std::vector<TrayIconImage> icons,
                           std::vector<TrayMenuItem> menu, Callbacks callbacks, int timeoutMs) {
    // While running, a second Start keeps the first item and ignores its arguments, returning true
    // even when no watcher has the item.
    if (impl_->running) return true;
    Impl& d = *impl_;
    d.title = title;
    d.icons = std::move(icons);
    d.menu = std::move(menu);
    d.callbacks = std::move(callbacks);
    // The setup lambda captures ready by reference; that holds because result.get below waits
    // until it has set the value.
    std::promise<bool> ready;
    std::future<bool> result = ready.get_future();
    d.bus = std::make_unique<GMainThread>();
    d.bus->Start(
        [&d, &ready, timeoutMs] {
            const bool ok = d.Export(timeoutMs);
            if (ok) d.RegisterAndWatch(timeoutMs);
            ready.set_value(ok);
            return ok;
        },
        [&d] { d.Teardown(); });
    d.running = result.get();
    // Without an export the thread object is dropped, so nothing stays behind and Running is
    // false.
    if (!d.running) d.bus.reset();
    // True only when a watcher accepted the item during setup; an exported item without one is
    // Running but gives false here.
    return d.running && d.registered;
}

void StatusNotifier::Stop() {
    Impl& d = *impl_;
    if (!d.running) return;
    d.running = false;
    // Resetting the bus thread object is the only step here; Teardown, handed to it in Start,
    // unexports the item and releases conn.
    d.bus.reset();
}

bool StatusNotifier::Running() const { return impl_->running; }

// registered is not cleared by Stop, so Running is checked as well.
bool StatusNotifier::Registered() const { return impl_->running && impl_->registered; }

void StatusNotifier::SetToolTip(const std::string& text) {
    Impl& d = *impl_;
    {
        std::lock_guard<std::mutex> g(d.tipLock);
        // The same text again returns early, without a signal.
        if (d.toolTip == text) return;
        d.toolTip = text;
    }
    // The broadcast NewToolTip makes hosts read the ToolTip property again, which picks up the new
    // text under tipLock.
    if (d.running && d.conn)
        g_dbus_connection_emit_signal(d.conn, nullptr, kItemPath, "org.kde.StatusNotifierItem", "NewToolTip", nullptr,
                                      nullptr);
}

// Empty until Export has run.
std::string StatusNotifier::BusName() const { return impl_->busName; }

}  // namespace platform
