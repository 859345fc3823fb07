#include "tests/support/DesktopPrograms.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testsupport {
namespace {

// One short-lived connection per question, so that nothing of the test's
// own stays on the display.
template <typename F>
bool AskDisplay(const std::string& display, F question) {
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
                return XGetSelectionOwner(dpy, XInternAtom(dpy, selection.c_str(), False)) != 0;
            });
        },
        timeoutMs);
}

std::unique_ptr<ChildProcess> StartOpenbox(const std::string& display) {
    auto wm = std::make_unique<ChildProcess>("/usr/bin/openbox", std::vector<std::string>{"--sm-disable"},
                                             std::map<std::string, std::string>{{"DISPLAY", display}});
    if (!WaitFor([&] { return HasWindowManager(display); }, 10000)) return nullptr;
    return wm;
}

}  // namespace testsupport
