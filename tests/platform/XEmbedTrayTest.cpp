// The XEmbed fallback icon against a small tray host on Xvfb: it docks
// (also when the tray starts after the program), draws its picture, and
// reports left and right clicks made with XTest.
#include <gtest/gtest.h>

#include "platform/x11/XEmbedTray.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TrayHost.h"
#include "tests/support/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <memory>
#include <poll.h>

namespace {

// Builds a square icon whose size × size pixels are all opaque teal, so Teal(22) holds 484 copies
// of one ARGB value; the draw check below masks off the alpha byte and looks for the remaining
// 0x4FB6AB.
platform::TrayIconImage Teal(int size) {
    platform::TrayIconImage icon;
    icon.width = icon.height = size;
    icon.argb.assign(static_cast<size_t>(size * size), 0xFF4FB6ABu);
    return icon;
}

// Runs the tray's event handling until `cond` holds or time runs out.
bool PumpUntil(platform::XEmbedTray& tray, const std::function<bool()>& cond, int timeoutMs = 5000) {
    // Each round waits at most 10 ms for input on the tray's descriptor, then processes events
    // whether or not any arrived. The condition is therefore checked about every 10 ms, up to
    // roughly 500 rounds with the default 5000 ms.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{tray.EventFd(), POLLIN, 0};
        poll(&p, 1, 10);
        tray.ProcessEvents();
        if (cond()) return true;
    }
    return false;
}

}  // namespace

TEST(XEmbedTray, DocksDrawsAndReportsClicks) {
    testsupport::XvfbServer x;
    ASSERT_TRUE(x.Ok());
    testsupport::TrayHost host(x.Name());
    ASSERT_TRUE(host.Ok());
    int left = 0, rightX = -1, rightY = -1;
    platform::XEmbedTray tray(x.Name());
    // Three icon sizes are offered. The handlers count left clicks and record the right-click
    // position; the third handler is left empty.
    ASSERT_TRUE(tray.Start({Teal(16), Teal(22), Teal(32)},
                           {[&] { ++left; }, [&](int px, int py) { rightX = px, rightY = py; }, nullptr}));
    // Docking is judged from the host side, by the host listing exactly one embedded window, and
    // that window must be the tray's own.
    ASSERT_TRUE(PumpUntil(tray, [&] { return host.Icons().size() == 1; }));
    EXPECT_EQ(host.Icons()[0], tray.IconWindow());

    Display* dpy = XOpenDisplay(x.Name().c_str());
    ASSERT_NE(dpy, nullptr);
    // The icon's picture reaches the screen.
    ASSERT_TRUE(PumpUntil(tray, [&] {
        // Reads the single root-window pixel at the icon's reported position. A failed read counts
        // as 0, so it just keeps pumping until the picture shows.
        XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), host.IconX(), host.IconY(), 1, 1, AllPlanes, ZPixmap);
        unsigned long px = img ? XGetPixel(img, 0, 0) : 0;
        if (img) XDestroyImage(img);
        return (px & 0xFFFFFF) == 0x4FB6AB;
    }));

    // Moves the pointer onto the icon, then presses and releases button 1 and then button 3. XSync
    // makes the server hold all of these before the tray is pumped.
    XTestFakeMotionEvent(dpy, 0, host.IconX(), host.IconY(), 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XTestFakeButtonEvent(dpy, 3, True, 0);
    XTestFakeButtonEvent(dpy, 3, False, 0);
    XSync(dpy, False);
    // Waits for both clicks. The right-click position must equal the icon's position as the host
    // reports it.
    ASSERT_TRUE(PumpUntil(tray, [&] { return left == 1 && rightX >= 0; }));
    EXPECT_EQ(rightX, host.IconX());
    EXPECT_EQ(rightY, host.IconY());
    XCloseDisplay(dpy);
}

TEST(XEmbedTray, DocksWhenATrayAppearsLater) {
    testsupport::XvfbServer x;
    ASSERT_TRUE(x.Ok());
    platform::XEmbedTray tray(x.Name());
    // With no tray present, Start reports failure, yet the same object is expected to dock once a
    // host appears, with only event pumping in between.
    EXPECT_FALSE(tray.Start({Teal(22)}, {}));
    testsupport::TrayHost host(x.Name());
    ASSERT_TRUE(host.Ok());
    EXPECT_TRUE(PumpUntil(tray, [&] { return tray.Docked() && host.Icons().size() == 1; }));
}
