// The real program's notification-area icon in real panels: trayer (GTK),
// tint2 and xfce4-panel 4.18, both as an XEmbed icon and as a
// StatusNotifierItem. In each the icon must be a visible square, toggle the
// settings window on a left click, end the program from its menu with the
// display neutral, and come back when the panel restarts.
#include "tests/e2e/ProgramFixture.h"
#include "tests/support/DbusDaemon.h"
#include "tests/support/DesktopPrograms.h"

#include <X11/Xutil.h>
#include <algorithm>
#include <csignal>
#include <gio/gio.h>
#include <vector>

namespace {

constexpr const char* kSettings = "Tavolen设置窗";

// Where the icon's own colour (#4FB6AB) shows in a part of the screen.
struct ColourBox {
    int count = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};

class Panels : public ProgramFixture {
protected:
    std::unique_ptr<testsupport::ChildProcess> StartHidden(std::map<std::string, std::string> env) {
        WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
        return Start({"-a"}, std::move(env));
    }
    // No session bus at all: the icon can only go to the XEmbed tray.
    static std::map<std::string, std::string> NoBus() { return {{"DBUS_SESSION_BUS_ADDRESS", "\x01unset"}}; }

    ColourBox IconColour(int x, int y, int w, int h) {
        ColourBox box;
        XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                AllPlanes, ZPixmap);
        if (!img) return box;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const unsigned long p = XGetPixel(img, i, j);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (std::abs(r - 0x4F) > 12 || std::abs(g - 0xB6) > 12 || std::abs(b - 0xAB) > 12) continue;
                if (!box.count++) {
                    box.left = box.right = x + i;
                    box.top = box.bottom = y + j;
                }
                box.left = std::min(box.left, x + i);
                box.right = std::max(box.right, x + i);
                box.top = std::min(box.top, y + j);
                box.bottom = std::max(box.bottom, y + j);
            }
        XDestroyImage(img);
        return box;
    }

    // The XEmbed icon window: named "Tavolen", inside a tray's socket.
    Window EmbeddedIcon() { return FindNamed(DefaultRootWindow(dpy_), 0); }
    Window FindNamed(Window w, int depth) {
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy_, w, &root, &parent, &children, &n)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < n && !found; ++i) {
            char* name = nullptr;
            if (depth > 0 && XFetchName(dpy_, children[i], &name) && name && std::string(name) == "Tavolen")
                found = children[i];
            if (name) XFree(name);
            if (!found) found = FindNamed(children[i], depth + 1);
        }
        if (children) XFree(children);
        return found;
    }

    std::vector<Window> ShownTopWindows() {
        std::vector<Window> shown;
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &n)) return shown;
        for (unsigned i = 0; i < n; ++i)
            if (testsupport::IsShown(dpy_, children[i])) shown.push_back(children[i]);
        if (children) XFree(children);
        return shown;
    }

    // A top-level window shown since `before`, 0 when none came in time.
    // Tooltips are passed over: a panel may show the icon's tooltip before a
    // slow menu.
    Window NewTopWindow(const std::vector<Window>& before, int timeoutMs, bool skipTooltips = false) {
        Window found = 0;
        testsupport::WaitFor(
            [&] {
                for (Window w : ShownTopWindows())
                    if (std::find(before.begin(), before.end(), w) == before.end() &&
                        !(skipTooltips && testsupport::IsTooltip(dpy_, w)))
                        found = w;
                return found != 0;
            },
            timeoutMs);
        return found;
    }

    void Press(int x, int y, unsigned button) {
        MoveTo(x, y);
        XTestFakeButtonEvent(dpy_, button, True, 0);
        XSync(dpy_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        XTestFakeButtonEvent(dpy_, button, False, 0);
        XSync(dpy_, False);
    }

    // The docked XEmbed icon: a visible square of at least 16 pixels showing
    // the icon; its centre on the screen.
    bool CheckEmbeddedIcon(int& cx, int& cy) {
        Window icon = 0;
        testsupport::Rect r;
        const bool docked = testsupport::WaitFor(
            [&] {
                icon = EmbeddedIcon();
                r = testsupport::ScreenRect(dpy_, icon);
                // The tray places its own window after it takes the icon:
                // wait until the icon is square and on the screen.
                return icon && testsupport::IsShown(dpy_, icon) && r.width >= 16 && r.width == r.height &&
                       r.x >= 0 && r.y >= 0 && r.x + r.width <= 1920 && r.y + r.height <= 1080;
            },
            8000);
        EXPECT_TRUE(docked) << "icon " << icon << " at " << r.x << "," << r.y << " size " << r.width << "x"
                            << r.height;
        if (!docked) return false;
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.width, 1920);
        EXPECT_LE(r.y + r.height, 1080);
        // The picture comes with the icon's first paint after the tray took
        // it, and the tray may still move its own window meanwhile (the icon
        // goes with it without an event of its own): look where it is now.
        ColourBox box;
        testsupport::WaitFor(
            [&] {
                r = testsupport::ScreenRect(dpy_, icon);
                box = IconColour(r.x, r.y, r.width, r.height);
                return box.count > r.width * r.height / 4;
            },
            10000);  // a sanitizer build on a busy machine paints late
        EXPECT_GT(box.count, r.width * r.height / 4) << "the icon's picture does not show";
        cx = r.x + r.width / 2;
        cy = r.y + r.height / 2;
        return true;
    }

    // Left clicks toggle the settings window (hidden at a logon start).
    void ClicksToggleTheSettingsWindow(int x, int y) {
        EXPECT_FALSE(Mapped(FindWindow(kSettings)));
        Press(x, y, 1);
        EXPECT_TRUE(WaitMapped(kSettings, true)) << "first click";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Press(x, y, 1);
        EXPECT_TRUE(WaitMapped(kSettings, false)) << "second click";
    }

    // A right click opens the menu (the program's own, or the panel's), whose
    // one item ("Quit", "退出" in Chinese) ends the program with code 0 and the display neutral.
    void MenuExitEndsTheProgram(testsupport::ChildProcess& p, int x, int y) {
        ASSERT_TRUE(WaitForGreen255(static_cast<uint16_t>(65535 * (1 - 0.25 * 0.4)), 5000));
        testsupport::CrtcGammaReader gamma(x_.Name());  // connected before the exit
        const std::vector<Window> before = ShownTopWindows();
        Press(x, y, 3);
        const Window menu = NewTopWindow(before, 5000, true);
        ASSERT_NE(menu, 0ul) << "no menu opened";
        // A panel's menu may still grow while it fills in its items: click
        // once its place has held still for a while.
        testsupport::Rect m = testsupport::ScreenRect(dpy_, menu);
        testsupport::WaitFor(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                const testsupport::Rect now = testsupport::ScreenRect(dpy_, menu);
                const bool still = now.x == m.x && now.y == m.y && now.width == m.width && now.height == m.height;
                m = now;
                return still && m.width > 0;
            },
            5000);
        Press(m.x + m.width / 2, m.y + m.height / 2, 1);
        EXPECT_EQ(p.Wait(5000), 0) << "menu window " << menu << " at " << m.x << "," << m.y << " size " << m.width
                                   << "x" << m.height << "\n"
                                   << p.Output();
        testsupport::CrtcGamma g;
        EXPECT_TRUE(gamma.Read(g) && g.IsIdentity());
    }

    void XEmbedIconWorks(std::function<std::unique_ptr<testsupport::ChildProcess>()> startTray) {
        auto tray = startTray();
        ASSERT_TRUE(tray);
        auto p = StartHidden(NoBus());
        int x = 0, y = 0;
        ASSERT_TRUE(CheckEmbeddedIcon(x, y)) << p->Output();
        // Resting on the icon brings the program's tooltip beside it; the XEmbed tray has none.
        MoveTo(x - 3, y - 3);
        const std::vector<Window> before = ShownTopWindows();
        MoveTo(x, y);
        const Window tip = NewTopWindow(before, 3000);
        EXPECT_NE(tip, 0ul) << "no tooltip";
        ClicksToggleTheSettingsWindow(x, y);
        EXPECT_FALSE(testsupport::IsShown(dpy_, tip)) << "the tooltip stays after a click";
        // The tray restarts: the icon docks in the new one.
        tray.reset();
        tray = startTray();
        ASSERT_TRUE(tray);
        ASSERT_TRUE(CheckEmbeddedIcon(x, y)) << "after the tray restarted";
        MenuExitEndsTheProgram(*p, x, y);
    }

    testsupport::TempDir panelHome_;
};

GDBusConnection* Connect(const std::string& bus) {
    return g_dbus_connection_new_for_address_sync(
        bus.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

// The item registered with the panel's watcher, empty when none.
std::string RegisteredItem(const std::string& bus) {
    GDBusConnection* c = Connect(bus);
    if (!c) return {};
    std::string item;
    GVariant* r = g_dbus_connection_call_sync(
        c, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
    if (r) {
        GVariant* v = nullptr;
        g_variant_get(r, "(v)", &v);
        if (v && g_variant_n_children(v) > 0) {
            const gchar* s = nullptr;
            g_variant_get_child(v, 0, "&s", &s);
            item = s ? s : "";
        }
        if (v) g_variant_unref(v);
        g_variant_unref(r);
    }
    g_object_unref(c);
    return item;
}

// The tooltip's text (below the title) of the item `item` ("name" or "name/path").
std::string ItemToolTip(const std::string& bus, const std::string& item) {
    const std::string name = item.substr(0, item.find('/'));
    GDBusConnection* c = Connect(bus);
    if (!c) return {};
    std::string text;
    GVariant* r = g_dbus_connection_call_sync(
        c, name.c_str(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.kde.StatusNotifierItem", "ToolTip"), nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr,
        nullptr);
    if (r) {
        GVariant* v = nullptr;
        g_variant_get(r, "(v)", &v);
        const gchar* s = nullptr;
        g_variant_get(v, "(&sa(iiay)&s&s)", nullptr, nullptr, nullptr, &s);
        text = s ? s : "";
        g_variant_unref(v);
        g_variant_unref(r);
    }
    g_object_unref(c);
    return text;
}

}  // namespace

TEST_F(Panels, XEmbedIconInTrayer) {
    XEmbedIconWorks([&] { return testsupport::StartTrayer(x_.Name()); });
}

TEST_F(Panels, XEmbedIconInTint2) {
    // tint2 waits for a window manager before it starts its tray.
    auto wm = testsupport::StartOpenbox(x_.Name());
    ASSERT_TRUE(wm);
    XEmbedIconWorks([&] { return testsupport::StartTint2(x_.Name(), panelHome_.Path()); });
}

TEST_F(Panels, XEmbedIconInXfcePanel) {
    testsupport::WriteXfcePanelConfig(panelHome_.Path());
    testsupport::DbusDaemon bus({{"XDG_CONFIG_HOME", panelHome_.Path()}, {"DISPLAY", x_.Name()}});
    ASSERT_TRUE(bus.Ok());
    XEmbedIconWorks([&] { return testsupport::StartXfcePanel(x_.Name(), panelHome_.Path(), bus.Address()); });
}

TEST_F(Panels, StatusNotifierItemInXfcePanel) {
    testsupport::WriteXfcePanelConfig(panelHome_.Path());
    testsupport::DbusDaemon bus({{"XDG_CONFIG_HOME", panelHome_.Path()}, {"DISPLAY", x_.Name()}});
    ASSERT_TRUE(bus.Ok());
    auto panel = testsupport::StartXfcePanel(x_.Name(), panelHome_.Path(), bus.Address());
    ASSERT_TRUE(panel);
    auto p = StartHidden({{"DBUS_SESSION_BUS_ADDRESS", bus.Address()}});
    std::string item;
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(item = RegisteredItem(bus.Address())).empty(); }, 8000))
        << p->Output();
    auto iconShown = [&](ColourBox& box, int timeoutMs) {
        return testsupport::WaitFor(
            [&] {
                box = IconColour(0, 0, 1920, 40);
                return box.count > 16 * 16 / 4 && box.Width() >= 16 && std::abs(box.Width() - box.Height()) <= 1;
            },
            timeoutMs);
    };
    ColourBox box;
    ASSERT_TRUE(iconShown(box, 8000)) << "teal pixels " << box.count << " in " << box.Width() << "x" << box.Height();
    EXPECT_EQ(EmbeddedIcon(), 0ul) << "the icon is also docked as an XEmbed icon";
    ClicksToggleTheSettingsWindow(box.CentreX(), box.CentreY());
    // The fixture's locale (C.UTF-8) gives the English interface.
    EXPECT_TRUE(testsupport::WaitFor([&] { return ItemToolTip(bus.Address(), item) == "Manual mode 40%"; }, 5000))
        << ItemToolTip(bus.Address(), item);

    // The panel restarts: a new watcher, and the icon comes back.
    testsupport::ChildProcess restart(
        "/usr/bin/xfce4-panel", {"-r"}, testsupport::XfcePanelEnvironment(x_.Name(), panelHome_.Path(), bus.Address()));
    EXPECT_EQ(restart.Wait(10000), 0) << restart.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // A restarting panel is slow on a busy machine: a few seconds more.
    ASSERT_TRUE(iconShown(box, 20000)) << "after the panel restarted";
    EXPECT_FALSE(RegisteredItem(bus.Address()).empty());
    MenuExitEndsTheProgram(*p, box.CentreX(), box.CentreY());
}

TEST_F(Panels, IconMovesToAStatusNotifierWatcherThatAppearsLater) {
    testsupport::WriteXfcePanelConfig(panelHome_.Path());
    testsupport::DbusDaemon bus({{"XDG_CONFIG_HOME", panelHome_.Path()}, {"DISPLAY", x_.Name()}});
    ASSERT_TRUE(bus.Ok());
    auto p = StartHidden({{"DBUS_SESSION_BUS_ADDRESS", bus.Address()}});
    ASSERT_TRUE(WaitForGreen255(static_cast<uint16_t>(65535 * (1 - 0.25 * 0.4)), 5000)) << p->Output();
    auto panel = testsupport::StartXfcePanel(x_.Name(), panelHome_.Path(), bus.Address());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !RegisteredItem(bus.Address()).empty(); }, 8000));
    // Once the watcher has it, no second icon stays in the XEmbed tray.
    EXPECT_TRUE(testsupport::WaitFor([&] { return EmbeddedIcon() == 0; }, 5000));
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}
