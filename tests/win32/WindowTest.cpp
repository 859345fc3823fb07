// Win32 windows on a real display under wine: what they show and where,
// with per-pixel alpha; input injected with SendInput arriving as the
// platform's messages at the right client points; caption drags, hiding,
// regions, cursors, outside presses, and the styles behind the window kinds.
#include "platform/win32/WinApi.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/NativeWindow.h"
#include "platform/win32/Win32Window.h"
#include "platform/win32/Win32WindowSystem.h"
#include "platform/win32/WindowHandle.h"
#include "tests/support/WindowRecorder.h"
#include "tests/win32/LoopRun.h"
#include "tests/win32/ScreenInput.h"

using namespace platform;
using testsupport::Fill;
using testsupport::Recorder;
using wintest::Mouse;
using wintest::MoveTo;
using wintest::ScreenPixel;

namespace {

// ScreenPixel results are compared without the alpha byte, so kGreen reads back as 0x00C000 and
// kRed as 0xE00000.
constexpr uint32_t kGreen = 0xFF00C000;
constexpr uint32_t kRed = 0xFFE00000;

// The lambda holds its own copy of colour and fills the whole buffer on each paint.
void PaintIn(Recorder& rec, uint32_t colour) {
    rec.paint = [colour](PixelBuffer& b) { Fill(b, {0, 0, b.Width(), b.Height()}, colour); };
}

// A failed ASSERT inside this void helper fails the test but returns only from the helper.
void Send(std::vector<INPUT> in) {
    ASSERT_EQ(SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)), in.size());
}

// Without KEYEVENTF_KEYUP, dwFlags of 0 makes a key press.
INPUT Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// Each test gets its own loop, window system and windows, and the windows are kept alive until the
// fixture goes.
class Win32Windows : public ::testing::Test {
protected:
    // Releases the windows first, while ws and loop still exist.
    ~Win32Windows() override { windows.clear(); }

    // The vector owns the window. SW_SHOWNA shows it without activating it, so the focus stays
    // put; the key test passes SW_SHOW instead.
    NativeWindow* Make(Recorder& rec, const Rect& r, WindowStyle style = {}, int show = SW_SHOWNA) {
        windows.push_back(ws.NewWindow(&rec));
        NativeWindow* w = windows.back().get();
        rec.window = w;
        EXPECT_TRUE(w->Create("test", style, r));
        w->ShowWindow(show);
        return w;
    }
    static HWND Hwnd(const NativeWindow* w) { return win32::HwndOf(w->Id()); }
    static DWORD ExStyle(const NativeWindow* w) { return static_cast<DWORD>(GetWindowLongW(Hwnd(w), GWL_EXSTYLE)); }

    bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 3000) {
        return wintest::RunUntil(loop, pred, timeoutMs);
    }
    // The time test ends the wait; the extra 1000 ms keeps the timeout from cutting it short.
    void Pump(int ms) {
        const uint64_t end = MonotonicMs() + static_cast<uint64_t>(ms);
        PumpUntil([&] { return MonotonicMs() >= end; }, ms + 1000);
    }
    // The pointer at a screen point, its move handled.
    void PointerAt(int x, int y) {
        SetCursorPos(x, y);
        Pump(60);
    }
    // A window painted in `colour` that the tests look through or past.
    NativeWindow* Background(Recorder& rec, const Rect& r, uint32_t colour = kGreen) {
        PaintIn(rec, colour);
        NativeWindow* w = Make(rec, r);
        EXPECT_TRUE(PumpUntil([&] { return rec.paints > 0; }));
        return w;
    }

    // Declared before ws, which takes the loop in its initializer, so it is built first.
    EventLoop loop;
    Win32WindowSystem ws{loop};
    std::vector<std::unique_ptr<NativeWindow>> windows;
};

}  // namespace

// The top window spans x 150 to 350, and its red left half is 100 pixels wide, so x 150 to 249 is
// red. At x 251 the clear half shows the green window, and x 140 lies in the green window beside
// it.
TEST_F(Win32Windows, ALayeredWindowShowsItsPixelsAtItsPlaceAndWhatIsBelowThroughClearOnes) {
    ASSERT_TRUE(ws.Ok());
    Recorder below, above;
    Background(below, {100, 100, 400, 300});
    above.paint = [](PixelBuffer& b) {
        Fill(b, {0, 0, b.Width() / 2, b.Height()}, kRed);
        Fill(b, {b.Width() / 2, 0, b.Width(), b.Height()}, 0x00000000);
    };
    WindowStyle layered;
    layered.layered = true;
    layered.topmost = true;
    NativeWindow* w = Make(above, {150, 150, 350, 250}, layered);
    ASSERT_TRUE(PumpUntil([&] { return above.paints > 0; }));
    // Waits past the first paint so the layered image has reached the screen.
    Pump(200);
    EXPECT_EQ(ExStyle(w) & WS_EX_LAYERED, DWORD(WS_EX_LAYERED));
    EXPECT_EQ(ScreenPixel(160, 160), 0xE00000u) << "opaque half";
    EXPECT_EQ(ScreenPixel(249, 249), 0xE00000u) << "last opaque pixel";
    EXPECT_EQ(ScreenPixel(251, 200), 0x00C000u) << "clear half shows the window below";
    EXPECT_EQ(ScreenPixel(140, 200), 0x00C000u) << "left of the layered window";
}

TEST_F(Win32Windows, HidingTakesTheWindowOffTheScreenAndShowingPutsItBack) {
    Recorder below, rec;
    Background(below, {100, 100, 400, 300});
    PaintIn(rec, kRed);
    WindowStyle top;
    top.topmost = true;
    NativeWindow* w = Make(rec, {150, 150, 250, 250}, top);
    ASSERT_TRUE(PumpUntil([&] { return rec.paints > 0; }));
    Pump(100);
    ASSERT_EQ(ScreenPixel(200, 200), 0xE00000u);
    EXPECT_TRUE(w->ShowWindow(SW_HIDE));
    Pump(150);
    EXPECT_FALSE(IsWindowVisible(Hwnd(w)));
    EXPECT_FALSE(w->IsVisible());
    EXPECT_EQ(ScreenPixel(200, 200), 0x00C000u);
    // The first WM_SHOWWINDOW comes from Make's show; the second, with wParam 0, from the hide.
    ASSERT_EQ(rec.Of(WM_SHOWWINDOW).size(), 2u);
    EXPECT_EQ(rec.Of(WM_SHOWWINDOW)[1].w, 0u);
    w->ShowWindow(SW_SHOWNA);
    Pump(150);
    EXPECT_TRUE(IsWindowVisible(Hwnd(w)));
    EXPECT_EQ(ScreenPixel(200, 200), 0xE00000u);
}

TEST_F(Win32Windows, AMovedAndResizedWindowShowsAtItsNewPlaceAndSaysSoOnce) {
    Recorder below, rec;
    Background(below, {100, 100, 500, 400});
    PaintIn(rec, kRed);
    WindowStyle top;
    top.topmost = true;
    NativeWindow* w = Make(rec, {120, 120, 220, 200}, top);
    ASSERT_TRUE(PumpUntil([&] { return rec.paints > 0; }));
    // Cleared after the first paint, so only the move's own messages are counted.
    rec.msgs.clear();
    // x 300, y 250, width 150, height 100 give the rectangle {300, 250, 450, 350}. Point (440,
    // 340) falls inside it; (150, 150) was inside the old place and now shows green.
    ASSERT_TRUE(w->SetWindowPos(HWND_TOP, 300, 250, 150, 100, SWP_NOZORDER | SWP_NOACTIVATE));
    Pump(200);
    RECT r{};
    GetWindowRect(Hwnd(w), &r);
    EXPECT_EQ((Rect{r.left, r.top, r.right, r.bottom}), (Rect{300, 250, 450, 350}));
    EXPECT_EQ(w->GetWindowRect(), (Rect{300, 250, 450, 350}));
    EXPECT_EQ(ScreenPixel(440, 340), 0xE00000u);
    EXPECT_EQ(ScreenPixel(150, 150), 0x00C000u);
    ASSERT_EQ(rec.Of(WM_MOVE).size(), 1u);
    EXPECT_EQ(rec.Of(WM_MOVE)[0].l, MakeLParam(300, 250));
    ASSERT_EQ(rec.Of(WM_SIZE).size(), 1u);
    EXPECT_EQ(rec.Of(WM_SIZE)[0].l, MakeLParam(150, 100));
}

TEST_F(Win32Windows, ARegionCutsTheWindow) {
    Recorder below, rec;
    Background(below, {100, 100, 400, 300});
    PaintIn(rec, kRed);
    WindowStyle top;
    top.topmost = true;
    NativeWindow* w = Make(rec, {150, 150, 250, 250}, top);
    ASSERT_TRUE(PumpUntil([&] { return rec.paints > 0; }));
    // The rectangles are in client points: a left column 50 wide and 100 high, plus a strip 20
    // high across the right half. With the window at 150, 150, (170, 200) is client (20, 50) and
    // (230, 160) is (80, 10), both kept; (230, 200) is (80, 50), which is cut away.
    w->SetRegion({{0, 0, 50, 100}, {50, 0, 100, 20}});
    Pump(150);
    EXPECT_EQ(ScreenPixel(170, 200), 0xE00000u);
    EXPECT_EQ(ScreenPixel(230, 160), 0xE00000u);
    EXPECT_EQ(ScreenPixel(230, 200), 0x00C000u);
    // An empty list gives the whole window back.
    w->SetRegion({});
    Pump(150);
    EXPECT_EQ(ScreenPixel(230, 200), 0xE00000u);
}

TEST_F(Win32Windows, AClickArrivesAsHitTestDownAndUpAtTheClientPoint) {
    Recorder rec;
    PaintIn(rec, kRed);
    NativeWindow* w = Make(rec, {400, 300, 600, 450});
    ASSERT_TRUE(PumpUntil([&] { return rec.paints > 0; }));
    // With the window at 400, 300 and no frame, screen (430, 340) is client (30, 40).
    PointerAt(430, 340);
    rec.msgs.clear();
    Send({Mouse(MOUSEEVENTF_LEFTDOWN), Mouse(MOUSEEVENTF_LEFTUP)});
    ASSERT_TRUE(PumpUntil([&] { return !rec.Of(WM_LBUTTONUP).empty(); }));
    EXPECT_EQ(rec.Kinds({WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    const testsupport::Msg down = rec.Of(WM_LBUTTONDOWN).at(0), up = rec.Of(WM_LBUTTONUP).at(0);
    EXPECT_EQ(GetXLParam(down.l), 30);
    EXPECT_EQ(GetYLParam(down.l), 40);
    EXPECT_EQ(down.w & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(up.l, down.l);
    // The release carries no MK_LBUTTON because the button is up by then.
    EXPECT_EQ(up.w & MK_LBUTTON, 0u);
    // The hit test asks in screen coordinates.
    ASSERT_FALSE(rec.Of(WM_NCHITTEST).empty());
    EXPECT_EQ(GetXLParam(rec.Of(WM_NCHITTEST)[0].l), 430);
    EXPECT_EQ(GetYLParam(rec.Of(WM_NCHITTEST)[0].l), 340);

    rec.msgs.clear();
    Send({Mouse(MOUSEEVENTF_RIGHTDOWN), Mouse(MOUSEEVENTF_RIGHTUP)});
    ASSERT_TRUE(PumpUntil([&] { return !rec.Of(WM_RBUTTONUP).empty(); }));
    ASSERT_EQ(rec.Of(WM_RBUTTONDOWN).size(), 1u);
    EXPECT_EQ(rec.Of(WM_RBUTTONDOWN)[0].l, MakeLParam(30, 40));
    EXPECT_EQ(w->ScreenToClient({430, 340}), (Point{30, 40}));
}

TEST_F(Win32Windows, ASecondQuickPressIsADoubleClickOnlyForWindowsThatAskForIt) {
    // Each pass makes a new window at the same place. Destroying it and pumping keeps the first
    // pass's window from taking the second pass's clicks.
    for (bool asks : {false, true}) {
        Recorder rec;
        WindowStyle style;
        style.doubleClicks = asks;
        PaintIn(rec, kRed);
        NativeWindow* w = Make(rec, {400, 300, 600, 450}, style);
        ASSERT_TRUE(PumpUntil([&] { return rec.paints > 0; }));
        PointerAt(450, 350);
        rec.msgs.clear();
        // The two presses come straight after one another, well within the double-click time.
        Send({Mouse(MOUSEEVENTF_LEFTDOWN), Mouse(MOUSEEVENTF_LEFTUP), Mouse(MOUSEEVENTF_LEFTDOWN),
              Mouse(MOUSEEVENTF_LEFTUP)});
        ASSERT_TRUE(PumpUntil([&] { return rec.Of(WM_LBUTTONUP).size() == 2; }));
        const std::vector<uint32_t> expected =
            asks ? std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}
                 : std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
        EXPECT_EQ(rec.Kinds({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), expected) << "asks " << asks;
        w->Destroy();
        Pump(50);
    }
}

TEST_F(Win32Windows, DraggingWhatTheHitTestCallsCaptionMovesTheWindowWithThePointer) {
    Recorder rec;
    PaintIn(rec, kRed);
    // Every point of the window is called caption, so the press starts the system's move loop.
    rec.hitTest = HTCAPTION;
    NativeWindow* w = Make(rec, {100, 450, 300, 550});
    ASSERT_TRUE(PumpUntil([&] { return rec.paints > 0; }));
    // This puts the pointer 50 right of and 20 below the window's corner.
    PointerAt(150, 470);
    rec.msgs.clear();
    // The system's move loop runs inside the press's message; the rest of
    // the drag comes from another thread while it does.
    Send({Mouse(MOUSEEVENTF_LEFTDOWN)});
    // The UI thread sits inside the move loop until the release, so the moves and the release must
    // come from here.
    std::thread hand([] {
        Sleep(150);
        SendInput(1, std::vector<INPUT>{MoveTo(200, 480)}.data(), sizeof(INPUT));
        Sleep(100);
        SendInput(1, std::vector<INPUT>{MoveTo(260, 500)}.data(), sizeof(INPUT));
        Sleep(100);
        SendInput(1, std::vector<INPUT>{Mouse(MOUSEEVENTF_LEFTUP)}.data(), sizeof(INPUT));
    });
    // A non-negative GetAsyncKeyState means the button is up. The window must also have left its
    // first place.
    PumpUntil([&] { return GetAsyncKeyState(VK_LBUTTON) >= 0 && w->GetWindowRect().left != 100; }, 4000);
    hand.join();
    Pump(150);
    POINT end{};
    GetCursorPos(&end);
    ASSERT_GT(end.x - 150, 50) << "the pointer did not move";
    // The window keeps the pointer's offset. If the pointer ends at (260, 500), the rectangle is
    // {210, 480, 410, 580}.
    const Rect expected{100 + end.x - 150, 450 + end.y - 470, 300 + end.x - 150, 550 + end.y - 470};
    EXPECT_EQ(w->GetWindowRect(), expected);
    RECT r{};
    GetWindowRect(Hwnd(w), &r);
    EXPECT_EQ((Rect{r.left, r.top, r.right, r.bottom}), expected);
    ASSERT_FALSE(rec.Of(WM_NCLBUTTONDOWN).empty());
    EXPECT_EQ(rec.Of(WM_NCLBUTTONDOWN)[0].w, static_cast<WPARAM>(HTCAPTION));
    EXPECT_TRUE(rec.Of(WM_LBUTTONDOWN).empty()) << "a caption press is no client press";
    ASSERT_FALSE(rec.Of(WM_MOVE).empty());
    EXPECT_EQ(rec.Of(WM_MOVE).back().l, MakeLParam(expected.left, expected.top));
}

TEST_F(Win32Windows, AKeyOnTheActiveWindowGivesDownCharUp) {
    Recorder rec;
    PaintIn(rec, kRed);
    // SW_SHOW activates the window, which is what gives it the keyboard focus.
    NativeWindow* w = Make(rec, {400, 300, 600, 450}, {}, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return w->HasFocus(); })) << "the shown window did not get the focus";
    rec.msgs.clear();
    Send({Key('A', false), Key('A', true)});
    ASSERT_TRUE(PumpUntil([&] { return !rec.Of(WM_KEYUP).empty(); }));
    EXPECT_EQ(rec.Kinds({WM_KEYDOWN, WM_CHAR, WM_KEYUP}), (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(rec.Of(WM_KEYDOWN)[0].w, WPARAM('A'));
    // The character is lower case because Shift is not held.
    EXPECT_EQ(rec.Of(WM_CHAR)[0].w, WPARAM('a'));
    EXPECT_EQ(rec.Of(WM_KEYUP)[0].w, WPARAM('A'));
}

TEST_F(Win32Windows, TheCursorFollowsTheHitTest) {
    Recorder rec;
    PaintIn(rec, kRed);
    // HTLEFT makes the system choose the east-west sizing cursor.
    rec.hitTest = HTLEFT;
    Make(rec, {400, 300, 600, 450});
    ASSERT_TRUE(PumpUntil([&] { return rec.paints > 0; }));
    // The second, small move makes sure a WM_SETCURSOR follows one the window already sees.
    PointerAt(420, 320);
    PointerAt(425, 322);
    EXPECT_FALSE(rec.Of(WM_SETCURSOR).empty());
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEWE)));
    // The new answer takes effect at the next move.
    rec.hitTest = HTCLIENT;
    PointerAt(430, 330);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}

TEST_F(Win32Windows, APressOutsideAWatchingWindowReachesItAndOneInsideDoesNot) {
    ASSERT_TRUE(ws.Has(Capability::OutsidePresses));
    Recorder below, watcher;
    Background(below, {100, 100, 500, 400});
    PaintIn(watcher, kRed);
    WindowStyle top;
    top.topmost = true;
    NativeWindow* w = Make(watcher, {150, 150, 250, 250}, top);
    ASSERT_TRUE(PumpUntil([&] { return watcher.paints > 0; }));
    ws.WatchOutsidePresses(w->Id());
    // (400, 300) lies outside the watcher but over the background window, and the message carries
    // that screen point.
    PointerAt(400, 300);
    Send({Mouse(MOUSEEVENTF_LEFTDOWN), Mouse(MOUSEEVENTF_LEFTUP)});
    ASSERT_TRUE(PumpUntil([&] { return !watcher.Of(WM_OUTSIDE_PRESS).empty(); }));
    EXPECT_EQ(watcher.Of(WM_OUTSIDE_PRESS)[0].l, MakeLParam(400, 300));
    PointerAt(200, 200);
    Send({Mouse(MOUSEEVENTF_LEFTDOWN), Mouse(MOUSEEVENTF_LEFTUP)});
    ASSERT_TRUE(PumpUntil([&] { return !watcher.Of(WM_LBUTTONUP).empty(); }));
    // Gives a late outside press from the inside click time to arrive before the count is checked.
    Pump(50);
    EXPECT_EQ(watcher.Of(WM_OUTSIDE_PRESS).size(), 1u);
}

TEST_F(Win32Windows, EachWindowStyleGetsTheSystemsStyleForIt) {
    struct Case {
        const char* what;
        WindowStyle style;
        DWORD set;
        DWORD clear;
    };
    // Builds a default WindowStyle and applies one change to it.
    auto style = [](auto change) {
        WindowStyle s;
        change(s);
        return s;
    };
    // Bits in set must all be on and bits in clear all off. "plain" expects none of the four.
    const Case cases[] = {
        {"plain", {}, 0, WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_NOACTIVATE},
        {"no taskbar button", style([](WindowStyle& s) { s.skipTaskbar = true; }), WS_EX_TOOLWINDOW, WS_EX_LAYERED},
        {"tooltip", style([](WindowStyle& s) { s.kind = WindowKind::Tooltip; }), WS_EX_TOOLWINDOW, 0},
        {"popup menu", style([](WindowStyle& s) { s.kind = WindowKind::PopupMenu; }), WS_EX_TOOLWINDOW, 0},
        {"layered", style([](WindowStyle& s) { s.layered = true; }), WS_EX_LAYERED, WS_EX_TOOLWINDOW},
        {"topmost", style([](WindowStyle& s) { s.topmost = true; }), WS_EX_TOPMOST, 0},
        {"past the window manager", style([](WindowStyle& s) { s.overrideRedirect = true; }), WS_EX_NOACTIVATE, 0},
    };
    for (const Case& c : cases) {
        Recorder rec;
        windows.push_back(ws.NewWindow(&rec));
        NativeWindow* w = windows.back().get();
        rec.window = w;
        ASSERT_TRUE(w->Create("style", c.style, {10, 10, 50, 50})) << c.what;
        const DWORD ex = ExStyle(w);
        EXPECT_EQ(ex & c.set, c.set) << c.what;
        EXPECT_EQ(ex & c.clear, 0u) << c.what;
        // Every kind is frameless and of the class "Orvex".
        EXPECT_TRUE((GetWindowLongW(Hwnd(w), GWL_STYLE) & WS_CAPTION) == 0) << c.what << ": frameless";
        wchar_t cls[32] = {};
        GetClassNameW(Hwnd(w), cls, 32);
        EXPECT_STREQ(cls, L"Orvex") << c.what;
        w->Destroy();
    }
}

TEST_F(Win32Windows, DestroyingTheOwnerTakesItsOwnedWindowsWithTheirMessages) {
    Recorder ownerRec, ownedRec;
    windows.push_back(ws.NewWindow(&ownerRec));
    NativeWindow* owner = windows.back().get();
    ownerRec.window = owner;
    ASSERT_TRUE(owner->Create("owner", {}, {10, 10, 50, 50}));
    windows.push_back(ws.NewWindow(&ownedRec));
    NativeWindow* owned = windows.back().get();
    ownedRec.window = owned;
    // The owner's Id as the last argument makes the system owner of the new window.
    ASSERT_TRUE(owned->Create("owned", {}, {20, 20, 40, 40}, owner->Id()));
    EXPECT_EQ(GetWindow(Hwnd(owned), GW_OWNER), Hwnd(owner));
    const WindowId ownedId = owned->Id();
    // Destroying the owner also destroys the owned window and its object, with each destroy
    // message sent once.
    owner->Destroy();
    EXPECT_FALSE(owned->IsWindow());
    EXPECT_EQ(ws.FindWindow(ownedId), nullptr);
    EXPECT_EQ(ownedRec.Of(WM_DESTROY).size(), 1u);
    EXPECT_EQ(ownedRec.Of(WM_NCDESTROY).size(), 1u);
    EXPECT_FALSE(IsWindow(win32::HwndOf(ownedId)));
    owned->Destroy();  // nothing left to do, and nothing sent twice
    EXPECT_EQ(ownedRec.Of(WM_DESTROY).size(), 1u);
}

TEST_F(Win32Windows, AMessageFromAnotherProgramReachesTheWindowObject) {
    Recorder rec;
    NativeWindow* w = Make(rec, {10, 10, 50, 50});
    // What a second start sends with SendMessageW.
    EXPECT_EQ(SendMessageW(Hwnd(w), WM_SECOND_INSTANCE, 5, -3), 0);
    ASSERT_EQ(rec.Of(WM_SECOND_INSTANCE).size(), 1u);
    EXPECT_EQ(rec.Of(WM_SECOND_INSTANCE)[0].w, 5u);
    EXPECT_EQ(rec.Of(WM_SECOND_INSTANCE)[0].l, -3);
}
