// The headless back-end's own rules: injected input gives the messages the
// X11 back-end gives for the same action, painting happens once per loop
// pass into the back buffer, and capture, caption moves, double clicks,
// focus and outside presses follow the window system's contract.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/NativeWindow.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/HeadlessWindowSystem.h"
#include "tests/support/WindowRecorder.h"

using namespace platform;

namespace {

using testsupport::Recorder;

// Paints the back buffer in one colour.
void Paint(Recorder& rec) {
    // Fills the whole back buffer with 0xFF336699, which the paint test reads back at one pixel.
    rec.paint = [](PixelBuffer& b) { testsupport::Fill(b, {0, 0, b.Width(), b.Height()}, 0xFF336699); };
}

class HeadlessWindows : public ::testing::Test {
protected:
    // The windows are released in the destructor body, before the member destructors of ws and
    // loop run.
    ~HeadlessWindows() override { windows.clear(); }

    // Shows with SW_SHOWNA so the window is shown; rec.window lets the recorder answer for it.
    HeadlessWindow* Make(Recorder& rec, const Rect& r, WindowStyle style = {}) {
        windows.push_back(ws.NewWindow(&rec));
        NativeWindow* w = windows.back().get();
        rec.window = w;
        EXPECT_TRUE(w->Create("test", style, r));
        w->ShowWindow(SW_SHOWNA);
        return static_cast<HeadlessWindow*>(w);
    }
    void Pump(int ms) {
        // The 5 ms repeating timer keeps the loop waking, so RunUntil checks the deadline often.
        // It is killed after the pump.
        const uint64_t end = MonotonicMs() + static_cast<uint64_t>(ms);
        auto tick = loop.AddTimer(5, [] {}, true);
        loop.RunUntil([&] { return MonotonicMs() >= end; });
        loop.KillTimer(tick);
    }

    EventLoop loop;
    HeadlessWindowSystem ws{loop};
    std::vector<std::unique_ptr<NativeWindow>> windows;
};

}  // namespace

// The window is 200 by 150, so index 10 * 200 + 10 is row 10, column 10. Two invalidations before
// one pump give one paint. A hidden window gets no paint at all.
TEST_F(HeadlessWindows, InvalidAreasPaintOncePerPassIntoTheBackBufferOnlyWhileShown) {
    Recorder rec;
    Paint(rec);
    HeadlessWindow* w = Make(rec, {100, 100, 300, 250});
    Pump(20);
    ASSERT_EQ(rec.Of(WM_PAINT).size(), 1u);
    EXPECT_EQ(w->BackBuffer().Data()[10 * 200 + 10], 0xFF336699u);
    EXPECT_EQ(w->PresentedArea(), (Rect{0, 0, 200, 150}));
    const Rect a{0, 0, 10, 10}, b{50, 50, 60, 60};
    w->Invalidate(&a);
    w->Invalidate(&b);
    Pump(20);
    EXPECT_EQ(rec.Of(WM_PAINT).size(), 2u) << "two invalidations, one paint";
    w->ShowWindow(SW_HIDE);
    w->Invalidate();
    Pump(20);
    EXPECT_EQ(rec.Of(WM_PAINT).size(), 2u);
}

// Kinds keeps only the listed kinds, in arrival order. A hit test precedes the move, the down and
// the up; WM_SETCURSOR comes once. Client point (20, 30) in a window at (100, 100) is (120, 130)
// on screen.
TEST_F(HeadlessWindows, AClickGivesHitTestCursorMoveDownUpInClientCoordinates) {
    Recorder rec;
    HeadlessWindow* w = Make(rec, {100, 100, 300, 250});
    ws.Click(w->Id(), {20, 30});
    EXPECT_EQ(rec.Kinds({WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<uint32_t>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_NCHITTEST, WM_LBUTTONDOWN,
                                     WM_NCHITTEST, WM_LBUTTONUP}));
    const testsupport::Msg down = rec.Of(WM_LBUTTONDOWN).at(0);
    EXPECT_EQ(GetXLParam(down.l), 20);
    EXPECT_EQ(GetYLParam(down.l), 30);
    EXPECT_EQ(down.w & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(rec.Of(WM_LBUTTONUP).at(0).w & MK_LBUTTON, 0u);
    // The hit test is asked in screen coordinates.
    EXPECT_EQ(GetXLParam(rec.Of(WM_NCHITTEST).at(0).l), 120);
    EXPECT_EQ(ws.GetCursorPos(), (Point{120, 130}));
}

// Cases in order: a second click at the same point makes a double click; a second click 4 pixels
// away does not; a window without doubleClicks gets none. Each pass clears the windows and the
// window pointer before rec leaves scope.
TEST_F(HeadlessWindows, SecondQuickClickIsADoubleClickOnlyForWindowsThatAskForThem) {
    struct Case {
        bool doubleClicks;
        Point second;
        size_t doubles;
    };
    for (const Case& c : {Case{true, {10, 10}, 1}, Case{true, {14, 10}, 0}, Case{false, {10, 10}, 0}}) {
        Recorder rec;
        WindowStyle style;
        style.doubleClicks = c.doubleClicks;
        HeadlessWindow* w = Make(rec, {0, 0, 100, 100}, style);
        ws.Click(w->Id(), {10, 10});
        ws.Click(w->Id(), c.second);
        EXPECT_EQ(rec.Of(WM_LBUTTONDBLCLK).size(), c.doubles) << c.doubleClicks << " " << c.second.x;
        windows.clear();
        rec.window = nullptr;
    }
}

// The move aimed at b's client x 10 is screen x 410, which a receives as 410 - 100 = 310. The
// desktop press at 900 reaches a as 800.
TEST_F(HeadlessWindows, TheCaptureWindowGetsInputAimedElsewhereInItsOwnCoordinates) {
    Recorder a, b;
    HeadlessWindow* wa = Make(a, {100, 100, 200, 200});
    HeadlessWindow* wb = Make(b, {400, 100, 500, 200});
    wa->SetCapture();
    ws.MoveTo(wb->Id(), {10, 10});
    ASSERT_EQ(a.Of(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(GetXLParam(a.Of(WM_MOUSEMOVE)[0].l), 310);
    EXPECT_TRUE(b.Of(WM_MOUSEMOVE).empty());
    ws.PressOnDesktop({900, 900});
    ASSERT_EQ(a.Of(WM_LBUTTONDOWN).size(), 1u) << "a press anywhere is the capture window's";
    EXPECT_EQ(GetXLParam(a.Of(WM_LBUTTONDOWN)[0].l), 800);
    wa->ReleaseCapture();
    EXPECT_EQ(ws.GetCapture(), 0u);
    EXPECT_EQ(a.Of(WM_CAPTURECHANGED).size(), 1u);
    ws.MoveTo(wb->Id(), {11, 10});
    EXPECT_EQ(b.Of(WM_MOUSEMOVE).size(), 1u);
}

// With HTCAPTION, the press is a non-client one. The pointer moves by (30, 15), shifting the
// rectangle from (100, 100) to (130, 115); moves after the release leave it there.
TEST_F(HeadlessWindows, ACaptionPressMovesTheWindowWithThePointerUntilTheRelease) {
    Recorder rec;
    rec.hitTest = HTCAPTION;
    HeadlessWindow* w = Make(rec, {100, 100, 200, 200});
    ws.Press(w->Id(), {10, 10});
    EXPECT_EQ(rec.Of(WM_NCLBUTTONDOWN).size(), 1u);
    EXPECT_TRUE(rec.Of(WM_LBUTTONDOWN).empty());
    ws.MoveTo(w->Id(), {40, 25});
    EXPECT_EQ(w->GetWindowRect(), (Rect{130, 115, 230, 215}));
    EXPECT_EQ(rec.Of(WM_MOVE).size(), 1u);
    ws.Release(w->Id(), {30, 10});
    ws.MoveTo(w->Id(), {50, 50});
    EXPECT_EQ(w->GetWindowRect(), (Rect{130, 115, 230, 215})) << "moved after the release";
}

// Only a asked for TME_LEAVE, so leaving it sends one WM_MOUSELEAVE to a and none to b.
TEST_F(HeadlessWindows, LeavingAWindowSendsTheTrackedLeaveOnce) {
    Recorder a, b;
    HeadlessWindow* wa = Make(a, {0, 0, 100, 100});
    HeadlessWindow* wb = Make(b, {200, 0, 300, 100});
    ws.MoveTo(wa->Id(), {5, 5});
    wa->TrackMouseEvent(TME_LEAVE);
    ws.MoveTo(wb->Id(), {5, 5});
    ws.LeaveWindows();
    EXPECT_EQ(a.Of(WM_MOUSELEAVE).size(), 1u);
    EXPECT_TRUE(b.Of(WM_MOUSELEAVE).empty()) << "b never asked";
}

// Activating b takes the focus from a, so a records WM_SETFOCUS then WM_KILLFOCUS.
// SetForegroundWindow returns false for a hidden window.
TEST_F(HeadlessWindows, ActivationMovesTheFocusBetweenShownWindows) {
    Recorder a, b;
    HeadlessWindow* wa = Make(a, {0, 0, 100, 100});
    HeadlessWindow* wb = Make(b, {200, 0, 300, 100});
    EXPECT_TRUE(ws.SetForegroundWindow(wa->Id()));
    EXPECT_TRUE(ws.SetForegroundWindow(wb->Id()));
    EXPECT_EQ(ws.GetForegroundWindow(), wb->Id());
    EXPECT_EQ(a.Kinds({WM_SETFOCUS, WM_KILLFOCUS}), (std::vector<uint32_t>{WM_SETFOCUS, WM_KILLFOCUS}));
    EXPECT_TRUE(wb->HasFocus());
    wa->ShowWindow(SW_HIDE);
    EXPECT_FALSE(ws.SetForegroundWindow(wa->Id())) << "a hidden window cannot be activated";
}

// The watcher's click on itself is not an outside press. The click on o at client x 5 is screen x
// 305; with the desktop press that makes two. Hiding the watcher ends the watch.
TEST_F(HeadlessWindows, OutsidePressesReachAShownWatcherOnly) {
    Recorder watcher, other;
    HeadlessWindow* w = Make(watcher, {0, 0, 100, 100});
    HeadlessWindow* o = Make(other, {300, 0, 400, 100});
    ws.WatchOutsidePresses(w->Id());
    ws.Click(w->Id(), {5, 5});
    ws.Click(o->Id(), {5, 5});
    ws.PressOnDesktop({900, 900});
    Pump(20);
    ASSERT_EQ(watcher.Of(WM_OUTSIDE_PRESS).size(), 2u) << "inside itself is not outside";
    EXPECT_EQ(GetXLParam(watcher.Of(WM_OUTSIDE_PRESS)[0].l), 305);
    w->ShowWindow(SW_HIDE);
    ws.PressOnDesktop({900, 900});
    Pump(20);
    EXPECT_EQ(watcher.Of(WM_OUTSIDE_PRESS).size(), 2u) << "the watch ends when hidden";
}

// Down, char and up arrive in that order; the char carries the given UTF-16 unit. The key-up
// lParam has bit 31 set, as Windows marks a key transition to released.
TEST_F(HeadlessWindows, AKeyGivesDownCharUp) {
    Recorder rec;
    HeadlessWindow* w = Make(rec, {0, 0, 100, 100});
    ws.Key(w->Id(), 'A', u'a');
    EXPECT_EQ(rec.Kinds({WM_KEYDOWN, WM_CHAR, WM_KEYUP}), (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(rec.Of(WM_CHAR)[0].w, static_cast<WPARAM>(u'a'));
    EXPECT_NE(rec.Of(WM_KEYUP)[0].l & (1L << 31), 0);
}
