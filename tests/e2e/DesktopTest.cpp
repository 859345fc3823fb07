// The real program among real desktop parts: a window manager (openbox), a
// bare X server without one, and no compositing manager.
#include "tests/e2e/ProgramFixture.h"
#include "tests/support/DesktopPrograms.h"

#include <csignal>

namespace {

constexpr const char* kSettings = "Tavolen设置窗";
constexpr const char* kBubble = "Tavolen气泡窗口";
constexpr const char* kReminder = "Tavolen疲劳提醒";

class Desktop : public ProgramFixture {
protected:
    Desktop() { answersWhere_ = true; }
    testsupport::Rect WindowRect(const std::string& title) { return testsupport::ScreenRect(dpy_, FindWindow(title)); }
    // A tap: press and release with nothing in between, as a touchpad sends them.
    void Tap(int x, int y) {
        MoveTo(x, y);
        XTestFakeButtonEvent(dpy_, 1, True, 0);
        XTestFakeButtonEvent(dpy_, 1, False, 0);
        XSync(dpy_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    // Pixels of the outer `depth`-pixel rim of `r` on the screen that are
    // dark (the grey desktop and the windows' own colours are all lighter).
    int DarkRimPixels(const testsupport::Rect& r, int depth, std::string& first) {
        XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), r.x, r.y, static_cast<unsigned>(r.width),
                                static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
        if (!img) return -1;
        int dark = 0;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                if (x >= depth && y >= depth && x < r.width - depth && y < r.height - depth) continue;
                const unsigned long p = XGetPixel(img, x, y);
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) >= 240) continue;
                if (!dark++) first = std::to_string(x) + "," + std::to_string(y);
            }
        XDestroyImage(img);
        return dark;
    }

    // Opens the bubble from the settings window's gear, then clicks at each
    // place in turn: every click outside the bubble must close it.
    void BubbleClosesOnClicksElsewhere() {
        WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
        auto p = Start();
        ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Another program's window, which takes its own clicks.
        Window other = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 60, 600, 200, 150, 0, 0, 0xFFFFFF);
        XSetWindowAttributes a {};
        a.override_redirect = True;
        XChangeWindowAttributes(dpy_, other, CWOverrideRedirect, &a);
        XSelectInput(dpy_, other, ButtonPressMask | ButtonReleaseMask);
        XMapRaised(dpy_, other);
        XSync(dpy_, False);
        const testsupport::Rect s = WindowRect(kSettings);
        const std::pair<int, int> places[] = {{200, 200}, {s.x + 150, s.y + 40}, {160, 670}};
        for (auto [x, y] : places) {
            ClickControl(kSettings, "btnSetting");  // the gear
            ASSERT_TRUE(WaitMapped(kBubble, true, 3000)) << "before the click at " << x << "," << y;
            Click(x, y);
            EXPECT_TRUE(WaitMapped(kBubble, false, 1000)) << "after the click at " << x << "," << y;
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(dpy_, &focus, &revert);
            EXPECT_NE(focus, FindWindow(kBubble)) << "the hidden bubble keeps the focus";
        }
        XDestroyWindow(dpy_, other);
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(5000), 0);
    }
};


}  // namespace

TEST_F(Desktop, TapsOnBlankSpotsUnderAWindowManagerLeaveTheWindowWhereItIs) {
    auto wm = testsupport::StartOpenbox(x_.Name());
    ASSERT_TRUE(wm);
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    auto p = Start();
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const testsupport::Rect start = WindowRect(kSettings);
    ASSERT_EQ(start.width, 610);
    // Blank spots of the protection page and the left bar: caption area.
    for (auto [dx, dy] : {std::pair{150, 40}, {520, 100}, {40, 330}}) {
        Tap(start.x + dx, start.y + dy);
        MoveTo(start.x + dx + 150, start.y + dy + 90);
        MoveTo(start.x + dx - 120, start.y + dy + 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const testsupport::Rect now = WindowRect(kSettings);
        EXPECT_EQ(now.x, start.x) << "after a tap at " << dx << "," << dy;
        EXPECT_EQ(now.y, start.y) << "after a tap at " << dx << "," << dy;
    }
    // A real drag still moves the window with the pointer.
    Drag(start.x + 150, start.y + 40, start.x + 150 + 120, start.y + 40 + 80);
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const testsupport::Rect now = WindowRect(kSettings);
            return now.x == start.x + 120 && now.y == start.y + 80;
        },
        3000))
        << "window at " << WindowRect(kSettings).x << "," << WindowRect(kSettings).y;
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(Desktop, BubbleClosesOnAClickElsewhereWithoutAWindowManager) { BubbleClosesOnClicksElsewhere(); }

TEST_F(Desktop, BubbleClosesOnAClickElsewhereUnderAWindowManager) {
    auto wm = testsupport::StartOpenbox(x_.Name());
    ASSERT_TRUE(wm);
    BubbleClosesOnClicksElsewhere();
}

// Without a compositing manager nothing blends the soft edges and shadows of
// the see-through windows: over a grey desktop their rims must not be dark.
TEST_F(Desktop, SeeThroughWindowsShowNoDarkRimWithoutACompositor) {
    testsupport::ChildProcess grey("/usr/bin/xsetroot", {"-solid", "#808080"}, {{"DISPLAY", x_.Name()}});
    ASSERT_EQ(grey.Wait(5000), 0);
    WriteSettings("pos=dword:40\nIntelligence=dword:0\npilaotixing=dword:1\n");
    auto p = Start({}, {{"TAVOLEN_TEST_FATIGUE_SECONDS", "3600"}});
    ASSERT_TRUE(WaitMapped(kReminder, true, 8000)) << p->Output();
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ClickControl(kSettings, "btnSetting");  // the gear opens the bubble
    ASSERT_TRUE(WaitMapped(kBubble, true, 3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const char* title : {kReminder, kBubble}) {
        std::string first;
        EXPECT_EQ(DarkRimPixels(WindowRect(title), 4, first), 0) << title << ", first dark pixel at " << first;
    }
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}
