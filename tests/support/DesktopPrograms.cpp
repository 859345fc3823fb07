/*
 * Starts the desktop programs a test needs (tray hosts, panels and a window manager) on a given X
 * display. Each one is returned only once the X server shows it is ready: a tray host must own
 * _NET_SYSTEM_TRAY_S0, and the window manager must announce itself and take a probe window. If it
 * is not ready in time, nullptr is returned, and the dropped ChildProcess kills the program. Each
 * question about the display goes over its own short-lived connection.
 */
#include "tests/support/DesktopPrograms.h"

#include <X11/Xatom.h>
#include <filesystem>
#include <fstream>
#include <X11/Xlib.h>

namespace testsupport {
namespace {

// One short-lived connection per question, so that nothing of the test's
// own stays on the display.
template <typename F>
bool AskDisplay(const std::string& display, F question) {
    // A display that cannot be opened gives false, the same as a "no".
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return false;
    const bool answer = question(dpy);
    XCloseDisplay(dpy);
    return answer;
}

}  // namespace

bool HasWindowManager(const std::string& display) {
    return AskDisplay(display, [](Display* dpy) {
        const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        // Succeeds only when the root window has exactly one window value under the check
        // property.
        const bool found = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type,
                                              &format, &n, &after, &data) == Success && n == 1;
        if (data) XFree(data);
        return found;
    });
}

bool WaitForSelectionOwner(const std::string& display, const std::string& selection, int timeoutMs) {
    return WaitFor(
        [&] {
            return AskDisplay(display, [&](Display* dpy) {
                // An owner of 0 (None) means no program holds the selection yet.
                return XGetSelectionOwner(dpy, XInternAtom(dpy, selection.c_str(), False)) != 0;
            });
        },
        timeoutMs);
}

std::unique_ptr<ChildProcess> StartTrayer(const std::string& display) {
    auto tray = std::make_unique<ChildProcess>(
        "/usr/bin/trayer",
        std::vector<std::string>{"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"},
        std::map<std::string, std::string>{{"DISPLAY", display}, {"NO_AT_BRIDGE", "1"}});
    if (!WaitForSelectionOwner(display, "_NET_SYSTEM_TRAY_S0", 10000)) return nullptr;
    return tray;
}

std::unique_ptr<ChildProcess> StartTint2(const std::string& display, const std::string& folder) {
    const std::string rc = folder + "/tint2rc";
    // The temporary stream is flushed and closed before the program that reads the file starts.
    std::ofstream(rc) << "panel_items = S\n"
                         "panel_size = 100% 30\n"
                         "panel_position = top center horizontal\n"
                         "panel_background_id = 0\n"
                         "systray_padding = 4 2 4\n"
                         "systray_icon_size = 22\n";
    auto panel = std::make_unique<ChildProcess>("/usr/bin/tint2", std::vector<std::string>{"-c", rc},
                                                std::map<std::string, std::string>{{"DISPLAY", display}});
    if (!WaitForSelectionOwner(display, "_NET_SYSTEM_TRAY_S0", 10000)) return nullptr;
    return panel;
}

void WriteXfcePanelConfig(const std::string& configHome) {
    const std::string dir = configHome + "/xfce4/xfconf/xfce-perchannel-xml";
    std::filesystem::create_directories(dir);
    // One panel, locked to the screen's top edge, whose only plugin is the system tray.
    std::ofstream(dir + "/xfce4-panel.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<channel name=\"xfce4-panel\" version=\"1.0\">\n"
           "  <property name=\"configver\" type=\"int\" value=\"2\"/>\n"
           "  <property name=\"panels\" type=\"array\">\n"
           "    <value type=\"int\" value=\"1\"/>\n"
           "    <property name=\"panel-1\" type=\"empty\">\n"
           "      <property name=\"position\" type=\"string\" value=\"p=6;x=0;y=0\"/>\n"
           "      <property name=\"length\" type=\"uint\" value=\"100\"/>\n"
           "      <property name=\"position-locked\" type=\"bool\" value=\"true\"/>\n"
           "      <property name=\"size\" type=\"uint\" value=\"30\"/>\n"
           "      <property name=\"plugin-ids\" type=\"array\"><value type=\"int\" value=\"1\"/></property>\n"
           "    </property>\n"
           "  </property>\n"
           "  <property name=\"plugins\" type=\"empty\">\n"
           "    <property name=\"plugin-1\" type=\"string\" value=\"systray\"/>\n"
           "  </property>\n"
           "</channel>\n";
}

std::map<std::string, std::string> XfcePanelEnvironment(const std::string& display, const std::string& configHome,
                                                        const std::string& busAddress) {
    // The marker value makes ChildProcess remove SESSION_MANAGER instead of setting it.
    return {{"DISPLAY", display},
            {"XDG_CONFIG_HOME", configHome},
            {"DBUS_SESSION_BUS_ADDRESS", busAddress},
            {"NO_AT_BRIDGE", "1"},
            {"SESSION_MANAGER", "\x01unset"}};
}

std::unique_ptr<ChildProcess> StartXfcePanel(const std::string& display, const std::string& configHome,
                                             const std::string& busAddress) {
    auto panel = std::make_unique<ChildProcess>("/usr/bin/xfce4-panel", std::vector<std::string>{"--disable-wm-check"},
                                                XfcePanelEnvironment(display, configHome, busAddress));
    // This program gets 15 seconds to take the tray selection, against 10 for the others.
    if (!WaitForSelectionOwner(display, "_NET_SYSTEM_TRAY_S0", 15000)) return nullptr;
    return panel;
}

// Whether the window manager takes a newly mapped window within `ms` (it
// sets WM_STATE on the windows it manages). Openbox names itself on the root
// before its start-up is over, and a window mapped in that gap is neither
// managed nor shown: a test must not start a program there.
bool ManagesANewWindow(const std::string& display, int ms) {
    // A 1x1 window is mapped, and its WM_STATE property is polled. XSync makes sure the server has
    // processed the destroy before the connection closes.
    return AskDisplay(display, [ms](Display* dpy) {
        const Window probe = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
        XMapWindow(dpy, probe);
        const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
        const bool managed = WaitFor(
            [&] {
                Atom type;
                int format;
                unsigned long n = 0, after = 0;
                unsigned char* data = nullptr;
                const bool set = XGetWindowProperty(dpy, probe, wmState, 0, 2, False, AnyPropertyType, &type, &format,
                                                    &n, &after, &data) == Success && n > 0;
                if (data) XFree(data);
                return set;
            },
            ms);
        XDestroyWindow(dpy, probe);
        XSync(dpy, False);
        return managed;
    });
}

std::unique_ptr<ChildProcess> StartOpenbox(const std::string& display) {
    auto wm = std::make_unique<ChildProcess>("/usr/bin/openbox", std::vector<std::string>{"--sm-disable"},
                                             std::map<std::string, std::string>{{"DISPLAY", display}});
    // Each try waits up to 500 ms for the probe window to be managed, and the whole attempt
    // repeats for up to 10 seconds.
    if (!WaitFor([&] { return HasWindowManager(display) && ManagesANewWindow(display, 500); }, 10000))
        return nullptr;
    return wm;
}

}  // namespace testsupport
