// Windows on a real X server: painting read back from the screen, layered
// windows without a compositor, SetWindowPos semantics with and without a
// window manager.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "tests/x11/X11Fixture.h"
#include <X11/extensions/shape.h>

extern char** environ;

namespace x11test {
namespace {

TEST_F(X11Test, OpaqueWindowIsPaintedAndReadBack) {
    Recorder rec;
    rec.paint = [](PixelBuffer& b) {
        Fill(b, {0, 0, b.Width(), b.Height()}, 0xFF2080C0);
        Fill(b, {0, 0, 10, 10}, 0xFFFF0000);
    };
    NativeWindow* w = MakeWindow(rec, {100, 120, 300, 220});
    ASSERT_TRUE(PumpUntil([&] { return rec.paints > 0; }));
    ws->Sync();
    EXPECT_EQ(ScreenPixel(150, 170), 0x2080C0u);
    EXPECT_EQ(ScreenPixel(105, 125), 0xFF0000u);
    EXPECT_EQ(rec.Of(WM_CREATE).size(), 1u);

    // Invalidations gather into one paint per pass.
    int before = rec.paints;
    Rect a{0, 0, 5, 5}, b{50, 50, 60, 60};
    w->Invalidate(&a);
    w->Invalidate(&b);
    Rect u;
    ASSERT_TRUE(w->GetUpdateRect(u));
    EXPECT_EQ(u, (Rect{0, 0, 60, 60}));
    Pump(50);
    EXPECT_EQ(rec.paints, before + 1);
    // A hidden window is not painted.
    w->ShowWindow(SW_HIDE);
    w->Invalidate();
    Pump(50);
    EXPECT_EQ(rec.paints, before + 1);
}

TEST_F(X11Test, LayeredWindowShowsOnlyItsOpaquePixelsWithoutCompositor) {
    ASSERT_FALSE(ws->Has(Capability::Compositor));
    Recorder rec;
    rec.paint = [](PixelBuffer& b) {
        Fill(b, {0, 0, b.Width(), b.Height()}, 0);
        Fill(b, {50, 0, 100, 100}, 0xFF00FF00);
    };
    WindowStyle style;
    style.layered = true;
    MakeWindow(rec, {400, 400, 500, 500}, style);
    ASSERT_TRUE(PumpUntil([&] { return rec.paints > 0; }));
    ws->Sync();
    EXPECT_EQ(ScreenPixel(460, 450), 0x00FF00u);
    // The transparent half is cut out of the window's shape.
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(probe, rec.window->Id(), ShapeBounding, &count, &ordering);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(rects[0].x, 50);
    EXPECT_EQ(rects[0].width, 50);
    EXPECT_EQ(rects[0].height, 100);
    XFree(rects);
}

TEST_F(X11Test, SetWindowPosHonoursItsFlags) {
    Recorder rec;
    NativeWindow* w = MakeWindow(rec, {10, 20, 110, 70});
    w->SetWindowPos(HWND_TOP, 500, 600, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(w->GetWindowRect(), (Rect{500, 600, 600, 650}));
    w->SetWindowPos(HWND_TOP, 0, 0, 300, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(w->GetWindowRect(), (Rect{500, 600, 800, 640}));
    EXPECT_EQ(w->GetClientRect(), (Rect{0, 0, 300, 40}));
    auto sizes = rec.Of(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(GetXLParam(sizes.back().l), 300);
    EXPECT_EQ(GetYLParam(sizes.back().l), 40);
    Pump(50);
    // The server agrees, and late configure events do not undo the cache.
    XWindowAttributes wa;
    XGetWindowAttributes(probe, w->Id(), &wa);
    EXPECT_EQ(wa.x, 500);
    EXPECT_EQ(wa.width, 300);
    EXPECT_EQ(w->GetWindowRect(), (Rect{500, 600, 800, 640}));
    EXPECT_EQ(ws->ScreenSize(), (Size{1920, 1080}));
    EXPECT_EQ(ws->WorkArea(), (Rect{0, 0, 1920, 1080}));
}

// Positions under openbox: a managed frameless window lands where asked; a
// window that bypasses the manager stays partly off screen.
TEST_F(X11Test, PositionsHoldUnderAWindowManager) {
    pid_t wm = -1;
    char arg0[] = "openbox";
    char arg1[] = "--sm-disable";
    char* argv[] = {arg0, arg1, nullptr};
    // The loop blocks SIGTERM for its signalfd; the child must not inherit
    // that, or it could not be ended.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    int spawned = posix_spawnp(&wm, "openbox", nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    ASSERT_EQ(spawned, 0);
    ASSERT_TRUE(PumpUntil([&] { return ws->HasWindowManager(); }, 10000));

    Recorder managed, docked;
    NativeWindow* a = MakeWindow(managed, {300, 200, 500, 277});
    WindowStyle dockStyle;
    dockStyle.overrideRedirect = true;
    dockStyle.topmost = true;
    NativeWindow* b = MakeWindow(docked, {1908, 270, 2108, 347}, dockStyle);
    Pump(500);
    auto rootPos = [&](NativeWindow* w) {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(probe, w->Id(), DefaultRootWindow(probe), 0, 0, &x, &y, &child);
        return Point{x, y};
    };
    EXPECT_EQ(rootPos(a), (Point{300, 200}));
    EXPECT_EQ(rootPos(b), (Point{1908, 270}));
    EXPECT_EQ(a->GetWindowRect().left, 300);
    a->SetWindowPos(HWND_TOPMOST, 700, 100, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    Pump(300);
    EXPECT_EQ(rootPos(a), (Point{700, 100}));
    EXPECT_EQ(a->GetWindowRect(), (Rect{700, 100, 900, 177}));

    kill(wm, SIGTERM);
    waitpid(wm, nullptr, 0);
}

}  // namespace
}  // namespace x11test
