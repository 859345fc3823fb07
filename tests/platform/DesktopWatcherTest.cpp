// The full-screen answer follows the active window under a real EWMH window
// manager (openbox) on Xvfb; the idle time follows synthesised input.
#include <gtest/gtest.h>

#include "platform/x11/DesktopWatcher.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <memory>
#include <poll.h>
#include <thread>

namespace {

// The fixture owns an Xvfb server and its own Xlib connection, which acts as the client that
// creates, activates and changes windows. The watcher is given only the display name.
class DesktopWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.Ok());
        dpy_ = XOpenDisplay(x_.Name().c_str());
        ASSERT_NE(dpy_, nullptr);
    }
    void TearDown() override {
        if (dpy_) XCloseDisplay(dpy_);
    }

    // Starts openbox with --sm-disable on the test display. It returns only once the root window's
    // _NET_SUPPORTING_WM_CHECK holds one window, so activation requests sent afterwards reach a
    // running manager; if that takes more than 10 s, the test fails.
    void StartWindowManager() {
        wm_ = std::make_unique<testsupport::ChildProcess>("/usr/bin/openbox", std::vector<std::string>{"--sm-disable"},
                                                           std::map<std::string, std::string>{{"DISPLAY", x_.Name()}});
        Atom check = XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False);
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                Atom type;
                int format;
                unsigned long n = 0, after;
                unsigned char* data = nullptr;
                // Reads at most one 32-bit item of type WINDOW from offset 0, and n stays 0 while
                // the property is absent. Xlib allocates data, hence the XFree.
                XGetWindowProperty(dpy_, DefaultRootWindow(dpy_), check, 0, 1, False, XA_WINDOW, &type, &format, &n,
                                   &after, &data);
                if (data) XFree(data);
                return n == 1;
            },
            10000));
    }

    // Creates and maps a window at the given geometry. Each optional property (window type, Motif
    // decorations, fullscreen state) is written before mapping, so the manager sees it when the
    // window appears.
    Window MakeWindow(int x, int y, int w, int h, const char* type = nullptr, bool borderless = false,
                      bool fullscreenState = false) {
        Window win = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), x, y, w, h, 0, 0, 0xffffff);
        if (type) {
            Atom t = XInternAtom(dpy_, type, False);
            XChangeProperty(dpy_, win, XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&t), 1);
        }
        if (borderless) {
            long hints[5] = {2, 0, 0, 0, 0};  // decorations: none
            Atom motif = XInternAtom(dpy_, "_MOTIF_WM_HINTS", False);
            XChangeProperty(dpy_, win, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
        }
        if (fullscreenState) {
            Atom fs = XInternAtom(dpy_, "_NET_WM_STATE_FULLSCREEN", False);
            XChangeProperty(dpy_, win, XInternAtom(dpy_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&fs), 1);
        }
        XSizeHints sh {};
        // USPosition marks the position as user-specified, so the manager should leave a window
        // asked for at 0,0 at 0,0.
        sh.flags = PPosition | PSize | USPosition;
        sh.x = x;
        sh.y = y;
        sh.width = w;
        sh.height = h;
        XSetWMNormalHints(dpy_, win, &sh);
        XMapWindow(dpy_, win);
        // The flush only sends the requests and nothing waits for the manager to act, which is why
        // the tests poll for the answer.
        XFlush(dpy_);
        return win;
    }

    // Sends a _NET_ACTIVE_WINDOW client message to the root window with the redirect and notify
    // masks, the way EWMH requests reach the window manager.
    void Activate(Window win) {
        XEvent ev {};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = win;
        ev.xclient.message_type = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 2;  // from a pager: obey
        XSendEvent(dpy_, DefaultRootWindow(dpy_), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XFlush(dpy_);
    }

    // Lets the watcher process its events until it gives `want` (or time runs out).
    bool AnswerBecomes(platform::DesktopWatcher& w, bool want, int timeoutMs = 5000) {
        // Waits on the watcher's descriptor for up to 20 ms and then processes events whatever
        // poll returned. The answer is therefore rechecked about every 20 ms even when no event
        // comes, and the loop returns true at the first match.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{w.EventFd(), POLLIN, 0};
            poll(&p, 1, 20);
            w.ProcessEvents();
            if (w.IsForegroundFullScreen() == want) return true;
        }
        return false;
    }
    // The answer stays `want` for a while.
    bool AnswerStays(platform::DesktopWatcher& w, bool want) { return !AnswerBecomes(w, !want, 500); }

    // Members are destroyed in reverse order, so the window manager process goes before the X
    // server it runs on; dpy_ is closed in TearDown, before either.
    testsupport::XvfbServer x_;
    Display* dpy_ = nullptr;
    std::unique_ptr<testsupport::ChildProcess> wm_;
};

}  // namespace

TEST_F(DesktopWatcherTest, FollowsTheActiveWindowUnderOpenbox) {
    StartWindowManager();
    platform::DesktopWatcher watcher(x_.Name());
    ASSERT_TRUE(watcher.Ok());
    // With no window active yet, the answer starts out false.
    EXPECT_FALSE(watcher.IsForegroundFullScreen());

    Window small = MakeWindow(100, 100, 800, 600);
    Activate(small);
    // An 800x600 window at 100,100 is not full-screen; AnswerStays watches for 500 ms that the
    // answer never turns true.
    EXPECT_TRUE(AnswerStays(watcher, false));

    // This window is borderless and screen-sized but carries no fullscreen state, so only its
    // geometry can make the answer true.
    Window full = MakeWindow(0, 0, 1920, 1080, nullptr, true);
    Activate(full);
    EXPECT_TRUE(AnswerBecomes(watcher, true)) << "a borderless window covering the screen";

    Activate(small);
    EXPECT_TRUE(AnswerBecomes(watcher, false));

    // This window is only 640x480 but is mapped with _NET_WM_STATE_FULLSCREEN. The expected true
    // depends on the manager enlarging it, not on the size asked for.
    Window fsState = MakeWindow(50, 50, 640, 480, nullptr, false, true);
    Activate(fsState);
    EXPECT_TRUE(AnswerBecomes(watcher, true)) << "a window the manager made full-screen";

    // Leaving full-screen changes only the geometry, without a focus change.
    Atom state = XInternAtom(dpy_, "_NET_WM_STATE", False);
    XEvent ev {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = fsState;
    ev.xclient.message_type = state;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 0;  // remove
    ev.xclient.data.l[1] = static_cast<long>(XInternAtom(dpy_, "_NET_WM_STATE_FULLSCREEN", False));
    // In this _NET_WM_STATE request, l[0] is the action, l[1] the state to change and l[3] the
    // source; l[2] stays 0 because no second state is named.
    ev.xclient.data.l[3] = 1;  // from an application
    XSendEvent(dpy_, DefaultRootWindow(dpy_), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy_);
    EXPECT_TRUE(AnswerBecomes(watcher, false));

    // A screen-sized desktop-type window is activated last, and the answer must stay false all the
    // while.
    Window desktop = MakeWindow(0, 0, 1920, 1080, "_NET_WM_WINDOW_TYPE_DESKTOP");
    Activate(desktop);
    EXPECT_TRUE(AnswerStays(watcher, false)) << "the desktop never counts";
}

// No window manager is started here, so even a screen-sized mapped window must leave the answer
// false.
TEST_F(DesktopWatcherTest, NoWindowManagerMeansNoFullScreen) {
    platform::DesktopWatcher watcher(x_.Name());
    ASSERT_TRUE(watcher.Ok());
    MakeWindow(0, 0, 1920, 1080);
    EXPECT_TRUE(AnswerStays(watcher, false));
}

TEST_F(DesktopWatcherTest, IdleTimeRestartsWithInput) {
    platform::DesktopWatcher watcher(x_.Name());
    ASSERT_TRUE(watcher.Ok());
    // After 600 ms with no input, the idle time must be at least 500 ms; the 100 ms margin allows
    // for timer slack.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_GE(watcher.IdleMs(), 500u);
    // Moves the pointer on screen 0 to 300,300 with no delay. XSync returns only once the server
    // has handled the motion, so IdleMs right after it should have restarted.
    XTestFakeMotionEvent(dpy_, 0, 300, 300, 0);
    XSync(dpy_, False);
    EXPECT_LT(watcher.IdleMs(), 400u);
}
