// Input synthesised with XTest arrives as window messages at client
// coordinates: moves, clicks, double clicks, hover and leave, keys, capture
// and caption hit testing.

#include "tests/x11/X11Fixture.h"
#include <X11/keysym.h>

namespace x11test {
namespace {

// A window spanning screen 300..400 on both axes; the pointer at (320, 340) should arrive as
// client (20, 40), which is the screen point minus the window's top left corner.
TEST_F(X11Test, ClicksAndMovesArriveAtClientCoordinates) {
    Recorder rec;
    MakeWindow(rec, {300, 300, 400, 400});
    Pump(50);
    MoveTo(320, 340);
    ASSERT_TRUE(PumpUntil([&] { return !rec.Of(WM_MOUSEMOVE).empty(); }));
    Msg move = rec.Of(WM_MOUSEMOVE).back();
    EXPECT_EQ(GetXLParam(move.l), 20);
    EXPECT_EQ(GetYLParam(move.l), 40);
    // Hit testing comes first, in screen coordinates, then the cursor.
    ASSERT_FALSE(rec.Of(WM_NCHITTEST).empty());
    EXPECT_EQ(GetXLParam(rec.Of(WM_NCHITTEST).back().l), 320);
    // The low word of WM_SETCURSOR's lParam is the hit-test code, so HTCLIENT shows the point fell
    // in the client area.
    EXPECT_EQ(LoWord(static_cast<uintptr_t>(rec.Of(WM_SETCURSOR).back().l)), HTCLIENT);

    Button(1, true);
    Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return !rec.Of(WM_LBUTTONUP).empty(); }));
    Msg down = rec.Of(WM_LBUTTONDOWN).at(0);
    EXPECT_EQ(down.w & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(GetXLParam(down.l), 20);
    EXPECT_EQ(GetYLParam(down.l), 40);
    // The release no longer has the left button down, so MK_LBUTTON is clear in its flags.
    EXPECT_EQ(rec.Of(WM_LBUTTONUP).at(0).w & MK_LBUTTON, 0u);

    // In X, button 3 is the right button and button 4 is one wheel step up, which should give a
    // wheel delta of +120.
    Button(3, true);
    Button(3, false);
    Button(4, true);
    Button(4, false);
    ASSERT_TRUE(PumpUntil([&] { return !rec.Of(WM_MOUSEWHEEL).empty(); }));
    EXPECT_EQ(rec.Of(WM_RBUTTONDOWN).size(), 1u);
    Msg wheel = rec.Of(WM_MOUSEWHEEL).at(0);
    EXPECT_EQ(static_cast<int16_t>(HiWord(wheel.w)), 120);
    EXPECT_EQ(GetXLParam(wheel.l), 320);  // the wheel reports screen coordinates
}

// The moves at 310 and 320 arrive as a single move at client x 20, just before the press. The
// moves at 330 and 340 arrive as a single move at 40, before the release. A merge across the press
// would report the press at the wrong place.
TEST_F(X11Test, QueuedMovesAreMergedButNeverOvertakeAPress) {
    Recorder rec;
    MakeWindow(rec, {300, 300, 400, 400});
    Pump(50);
    // All of it queued before the program reads any: two moves, a press, two
    // more moves, a release.
    MoveTo(310, 310);
    MoveTo(320, 320);
    Button(1, true);
    MoveTo(330, 330);
    MoveTo(340, 340);
    Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return !rec.Of(WM_LBUTTONUP).empty(); }));
    std::vector<std::pair<uint32_t, int>> seen;  // message, client x
    for (const Msg& m : rec.msgs)
        if (m.msg == WM_MOUSEMOVE || m.msg == WM_LBUTTONDOWN || m.msg == WM_LBUTTONUP)
            seen.push_back({m.msg, static_cast<int>(GetXLParam(m.l))});
    const std::vector<std::pair<uint32_t, int>> expected = {
        {WM_MOUSEMOVE, 20}, {WM_LBUTTONDOWN, 20}, {WM_MOUSEMOVE, 40}, {WM_LBUTTONUP, 40}};
    EXPECT_EQ(seen, expected);
}

// Each pass uses its own window, the second at x 600, so its clicks stay apart from the first
// one's. With the style, the second press comes as WM_LBUTTONDBLCLK instead of a second
// WM_LBUTTONDOWN, leaving one of each. Without it there are two downs.
TEST_F(X11Test, DoubleClickOnlyWithTheStyle) {
    for (bool dbl : {false, true}) {
        Recorder rec;
        WindowStyle style;
        style.doubleClicks = dbl;
        int x = dbl ? 600 : 300;
        MakeWindow(rec, {x, 300, x + 100, 400}, style);
        Pump(30);
        MoveTo(x + 10, 310);
        for (int i = 0; i < 2; ++i) {
            Button(1, true);
            Button(1, false);
        }
        ASSERT_TRUE(PumpUntil([&] { return rec.Of(WM_LBUTTONUP).size() == 2; }));
        EXPECT_EQ(rec.Of(WM_LBUTTONDBLCLK).size(), dbl ? 1u : 0u);
        EXPECT_EQ(rec.Of(WM_LBUTTONDOWN).size(), dbl ? 1u : 2u);
    }
}

TEST_F(X11Test, HoverThenLeave) {
    Recorder rec;
    NativeWindow* w = MakeWindow(rec, {300, 300, 400, 400});
    Pump(30);
    MoveTo(350, 350);
    ASSERT_TRUE(PumpUntil([&] { return !rec.Of(WM_MOUSEMOVE).empty(); }));
    // Arms hover with a 100 ms delay, plus leave. The check below allows 10 ms of slack against
    // the clock.
    w->TrackMouseEvent(TME_HOVER | TME_LEAVE, 100);
    uint64_t start = MonotonicMs();
    ASSERT_TRUE(PumpUntil([&] { return !rec.Of(WM_MOUSEHOVER).empty(); }));
    EXPECT_GE(MonotonicMs() - start, 90u);
    Msg hover = rec.Of(WM_MOUSEHOVER).at(0);
    // The hover is reported at the pointer's last place, (350, 350) on the screen, which is (50,
    // 50) in the client area.
    EXPECT_EQ(GetXLParam(hover.l), 50);
    EXPECT_EQ(GetYLParam(hover.l), 50);
    EXPECT_TRUE(rec.Of(WM_MOUSELEAVE).empty());
    MoveTo(800, 800);
    ASSERT_TRUE(PumpUntil([&] { return !rec.Of(WM_MOUSELEAVE).empty(); }));
    // Tracking is disarmed by the delivery: re-entering and leaving again
    // without re-arming gives no second leave.
    MoveTo(350, 350);
    Pump(50);
    MoveTo(800, 800);
    Pump(100);
    EXPECT_EQ(rec.Of(WM_MOUSELEAVE).size(), 1u);
}

// Every point is answered as caption, so a press starts a drag and no client button message
// arrives. The pointer moves by (50, 20), from (310, 310) to (360, 330), and the window moves by
// the same amount.
TEST_F(X11Test, CaptionHitTestDragsInsteadOfClicking) {
    Recorder rec;
    rec.hitTest = HTCAPTION;
    NativeWindow* w = MakeWindow(rec, {300, 300, 400, 400});
    Pump(30);
    MoveTo(310, 310);
    Button(1, true);
    Pump(50);
    MoveTo(360, 330);
    Pump(50);
    Button(1, false);
    Pump(50);
    EXPECT_TRUE(rec.Of(WM_LBUTTONDOWN).empty());
    EXPECT_EQ(w->GetWindowRect(), (Rect{350, 320, 450, 420}));  // moved by hand: no window manager
}

// While captured, moves outside the window still arrive. The point (250, 280) comes as client
// (-50, -20), negative because it lies left of and above the window.
TEST_F(X11Test, CaptureGetsMovesOutsideTheWindow) {
    Recorder rec;
    NativeWindow* w = MakeWindow(rec, {300, 300, 400, 400});
    Pump(30);
    w->SetCapture();
    MoveTo(250, 280);
    ASSERT_TRUE(PumpUntil([&] { return !rec.Of(WM_MOUSEMOVE).empty(); }));
    EXPECT_EQ(GetXLParam(rec.Of(WM_MOUSEMOVE).back().l), -50);
    EXPECT_EQ(GetYLParam(rec.Of(WM_MOUSEMOVE).back().l), -20);
    w->ReleaseCapture();
    EXPECT_EQ(ws->GetCapture(), 0u);
    // Releasing capture sends exactly one WM_CAPTURECHANGED.
    EXPECT_EQ(rec.Of(WM_CAPTURECHANGED).size(), 1u);
}

TEST_F(X11Test, KeysGiveKeyDownAndChar) {
    Recorder rec;
    NativeWindow* w = MakeWindow(rec, {300, 300, 400, 400});
    w->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return w->HasFocus(); }));
    EXPECT_EQ(rec.Of(WM_SETFOCUS).size(), 1u);
    // The keycodes are looked up from keysyms on the probe connection, so the test does not rely
    // on any one keyboard layout.
    KeyCode a = XKeysymToKeycode(probe, XK_a), ret = XKeysymToKeycode(probe, XK_Return);
    for (KeyCode k : {a, ret}) {
        XTestFakeKeyEvent(probe, k, True, CurrentTime);
        XTestFakeKeyEvent(probe, k, False, CurrentTime);
    }
    // XSync sends the queued fake key events to the server before the pump begins waiting for
    // them.
    XSync(probe, False);
    ASSERT_TRUE(PumpUntil([&] { return rec.Of(WM_KEYUP).size() == 2; }));
    auto downs = rec.Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    // WM_KEYDOWN carries the virtual key, uppercase 'A' for the a key. WM_CHAR carries the typed
    // character, lowercase 'a', and Return types '\r'.
    EXPECT_EQ(downs[0].w, WPARAM('A'));
    EXPECT_EQ(downs[1].w, VK_RETURN);
    auto chars = rec.Of(WM_CHAR);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].w, WPARAM('a'));
    EXPECT_EQ(chars[1].w, WPARAM('\r'));
}

}  // namespace
}  // namespace x11test
