// The real program among real desktop parts: a window manager (openbox), a
// bare X server without one, and no compositing manager.
#include "tests/e2e/ProgramFixture.h"
#include "tests/support/DesktopPrograms.h"

#include <csignal>

namespace {

constexpr const char* kSettings = "Tavolen设置窗";
constexpr const char* kBubble = "Tavolen气泡窗口";

class Desktop : public ProgramFixture {
protected:
    testsupport::Rect WindowRect(const std::string& title) { return testsupport::ScreenRect(dpy_, FindWindow(title)); }
    // A tap: press and release with nothing in between, as a touchpad sends them.
    void Tap(int x, int y) {
        MoveTo(x, y);
        XTestFakeButtonEvent(dpy_, 1, True, 0);
        XTestFakeButtonEvent(dpy_, 1, False, 0);
        XSync(dpy_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
            Click(s.x + 560, s.y + 20);  // the gear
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
