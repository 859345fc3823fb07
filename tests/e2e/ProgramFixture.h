#pragma once
// Runs the real tavolen binary on a private Xvfb with its own settings and
// runtime folders, and looks at its windows through a connection of its own.
// gtest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "platform/ControlSocket.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CrtcGamma.h"
#include "tests/support/TopWindows.h"
#include "tests/support/XvfbServer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <thread>

// Green entry 255 of colour 1 at `level`: the figure the whole-program tests
// read off a ramp.
inline uint16_t Colour1Green255(int level) { return static_cast<uint16_t>(65535 * (1 - 0.25 * (level * 0.01))); }

class ProgramFixture : public ::testing::Test {
protected:
    explicit ProgramFixture(const testsupport::XvfbOptions& display = testsupport::XvfbOptions()) : x_(display) {}

    void SetUp() override {
        ASSERT_TRUE(x_.Ok());
        ASSERT_FALSE(home_.Path().empty());
        config_ = home_.Path() + "/config";
        runtime_ = home_.Path() + "/runtime";
        mkdir(config_.c_str(), 0700);
        mkdir(runtime_.c_str(), 0700);
        dpy_ = XOpenDisplay(x_.Name().c_str());
        ASSERT_NE(dpy_, nullptr);
        // Windows of the program and of panels come and go while a test
        // looks at them: a request about one just gone is no failure.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    void TearDown() override {
        if (dpy_) XCloseDisplay(dpy_);
    }

    // The settings file with the given lines ("pos=dword:40\n...").
    void WriteSettings(const std::string& text) {
        mkdir((config_ + "/tavolen").c_str(), 0700);
        std::ofstream(config_ + "/tavolen/config", std::ios::trunc) << text;
    }

    std::map<std::string, std::string> Environment() const {
        return {{"DISPLAY", x_.Name()},
                {"XDG_CONFIG_HOME", config_},
                {"XDG_RUNTIME_DIR", runtime_},
                {"XDG_DATA_HOME", home_.Path() + "/data"},
                {"XDG_CACHE_HOME", home_.Path() + "/cache"},
                {"HOME", home_.Path()},
                {"TZ", "UTC"},
                {"TAVOLEN_STATS_URL", ""},
                {"TAVOLEN_CONTENT_URL", "http://127.0.0.1:9"},
                {"LANG", "C.UTF-8"},
                // An X session, even when the tests run inside a Wayland one.
                {"WAYLAND_DISPLAY", "\x01unset"},
                {"XDG_SESSION_TYPE", "\x01unset"}};
    }

    std::unique_ptr<testsupport::ChildProcess> Start(const std::vector<std::string>& args = {},
                                                     std::map<std::string, std::string> extra = {}) {
        auto env = Environment();
        if (answersWhere_) env["TAVOLEN_DEBUG"] = "1";
        for (auto& [k, v] : extra) env[k] = v;
        return std::make_unique<testsupport::ChildProcess>(Binary(), args, env);
    }
    // The program under test: the one built here, or the one named by
    // TAVOLEN_TEST_BINARY (CI points it at the installed package's).
    static std::string Binary() {
        const char* other = std::getenv("TAVOLEN_TEST_BINARY");
        return other && *other ? other : TAVOLEN_BINARY;
    }

    testsupport::CrtcGamma Gamma() {
        testsupport::CrtcGamma g;
        EXPECT_TRUE(testsupport::ReadCrtcGamma(x_.Name(), g));
        return g;
    }

    bool WaitForGreen255(uint16_t value, int timeoutMs) {
        return testsupport::WaitFor(
            [&] {
                testsupport::CrtcGamma g;
                return testsupport::ReadCrtcGamma(x_.Name(), g) && g.green.size() == 256 && g.green[255] == value;
            },
            timeoutMs);
    }

    bool WaitForIdentity(int timeoutMs) {
        return testsupport::WaitFor(
            [&] {
                testsupport::CrtcGamma g;
                return testsupport::ReadCrtcGamma(x_.Name(), g) && g.IsIdentity();
            },
            timeoutMs);
    }

    // Input as a user gives it, through XTest.
    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(dpy_, 0, x, y, 0);
        XSync(dpy_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    void Click(int x, int y) {
        MoveTo(x, y);
        XTestFakeButtonEvent(dpy_, 1, True, 0);
        XSync(dpy_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        XTestFakeButtonEvent(dpy_, 1, False, 0);
        XSync(dpy_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    void Drag(int x0, int y0, int x1, int y1) {
        MoveTo(x0, y0);
        XTestFakeButtonEvent(dpy_, 1, True, 0);
        XSync(dpy_, False);
        for (int i = 1; i <= 10; ++i) MoveTo(x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10);
        XTestFakeButtonEvent(dpy_, 1, False, 0);
        XSync(dpy_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    // The program's answer to "where <window> <control>" (it answers only
    // when started with TAVOLEN_DEBUG set); empty when it did not answer.
    std::string AskWhere(const std::string& window, const std::string& control) {
        std::string reply;
        if (platform::SendControlRequest(runtime_ + "/tavolen/tavolen.sock", "where " + window + " " + control, reply,
                                         2000) != platform::ControlResult::Answered)
            return {};
        return reply;
    }
    // Where the program shows a control, in screen coordinates, as its own
    // layout says: waits until the control is shown, a failure when it never is.
    testsupport::Rect ControlRect(const std::string& window, const std::string& control, int timeoutMs = 5000) {
        testsupport::Rect r;
        std::string reply;
        const bool shown = testsupport::WaitFor(
            [&] {
                reply = AskWhere(window, control);
                std::istringstream in(reply);
                std::string ok;
                return in >> ok >> r.x >> r.y >> r.width >> r.height && ok == "ok" && r.width > 0 && r.height > 0;
            },
            timeoutMs);
        if (!shown) ADD_FAILURE() << control << " of " << window << " is not shown: \"" << reply << "\"";
        return shown ? r : testsupport::Rect();
    }
    // A click at the centre of a control.
    bool ClickControl(const std::string& window, const std::string& control) {
        const testsupport::Rect r = ControlRect(window, control);
        if (r.width <= 0) return false;
        Click(r.x + r.width / 2, r.y + r.height / 2);
        return true;
    }

    // What the screen shows at (x, y), as 0xRRGGBB.
    unsigned long ScreenPixel(int x, int y) {
        XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img) return 0;
        const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        return p;
    }

    Window FindWindow(const std::string& title) { return testsupport::FindTopWindow(dpy_, title); }
    bool Mapped(Window w) { return testsupport::IsShown(dpy_, w); }
    // Whether the on-screen part of `w` shows anything but the black of a
    // window that was mapped and not painted yet.
    bool Drawn(Window w) {
        const testsupport::Rect r = testsupport::ScreenRect(dpy_, w);
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.width, DisplayWidth(dpy_, DefaultScreen(dpy_)));
        const int y1 = std::min(r.y + r.height, DisplayHeight(dpy_, DefaultScreen(dpy_)));
        if (x1 <= x0 || y1 <= y0) return false;
        XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), x0, y0, static_cast<unsigned>(x1 - x0),
                                static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
        if (!img) return false;
        bool drawn = false;
        for (int y = 0; y < y1 - y0 && !drawn; y += 2)
            for (int x = 0; x < x1 - x0 && !drawn; x += 2) drawn = (XGetPixel(img, x, y) & 0xFFFFFF) != 0;
        XDestroyImage(img);
        return drawn;
    }
    // A shown window is one the user can see: mapped and painted, so that a
    // click at once finds its controls laid out (a slow start, as under a
    // sanitizer, can leave a mapped window unpainted for a while).
    bool WaitMapped(const std::string& title, bool mapped, int timeoutMs = 5000) {
        return testsupport::WaitFor(
            [&] {
                const Window w = FindWindow(title);
                return Mapped(w) == mapped && (!mapped || Drawn(w));
            },
            timeoutMs);
    }

    // Start the program with TAVOLEN_DEBUG, so that it answers where its
    // controls are (and writes its diagnostic lines).
    bool answersWhere_ = false;
    testsupport::XvfbServer x_;
    testsupport::TempDir home_;
    std::string config_, runtime_;
    Display* dpy_ = nullptr;
};
