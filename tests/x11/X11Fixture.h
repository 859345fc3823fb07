#pragma once
// A private Xvfb, the UI loop and window system on it, and a second
// connection for the test's own XTest input and screen reads. A fixture
// that says OnHeadless() gets the headless back-end instead, with the same
// input at screen coordinates injected.
// gtest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/NativeWindow.h"
#include "platform/WindowSystem.h"
#include "platform/headless/HeadlessWindowSystem.h"
#include "platform/x11/X11WindowSystem.h"
#include "tests/support/WindowRecorder.h"
#include "tests/support/XvfbServer.h"

namespace x11test {

using namespace platform;

using testsupport::Fill;
using testsupport::Msg;
using testsupport::Recorder;

class X11Test : public ::testing::Test {
protected:
    virtual bool OnHeadless() const { return false; }

    void SetUp() override {
        if (OnHeadless()) {
            loop = std::make_unique<EventLoop>();
            auto hws = std::make_unique<HeadlessWindowSystem>(*loop);
            headless = hws.get();
            ws = std::move(hws);
            return;
        }
        xvfb = std::make_unique<testsupport::XvfbServer>();
        ASSERT_TRUE(xvfb->Ok());
        xvfb->Export();
        loop = std::make_unique<EventLoop>();
        ws = std::make_unique<X11WindowSystem>(*loop);
        ASSERT_TRUE(ws->Ok());
        probe = XOpenDisplay(nullptr);
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override {
        windows.clear();
        if (probe) XCloseDisplay(probe);
        headless = nullptr;
        ws.reset();
        loop.reset();
        xvfb.reset();
    }

    // A shown window with a recording procedure.
    NativeWindow* MakeWindow(Recorder& rec, const Rect& r, WindowStyle style = {}) {
        windows.push_back(ws->NewWindow(&rec));
        NativeWindow* w = windows.back().get();
        rec.window = w;
        EXPECT_TRUE(w->Create("test", style, r));
        w->ShowWindow(SW_SHOWNA);
        return w;
    }

    // Runs the loop until pred() or the timeout.
    bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 3000) {
        uint64_t end = MonotonicMs() + static_cast<uint64_t>(timeoutMs);
        EventLoop::TimerId tick = loop->AddTimer(5, [] {}, true);
        loop->RunUntil([&] { return pred() || MonotonicMs() >= end; });
        loop->KillTimer(tick);
        return pred();
    }
    void Pump(int ms) {
        uint64_t end = MonotonicMs() + static_cast<uint64_t>(ms);
        PumpUntil([&] { return MonotonicMs() >= end; }, ms + 1000);
    }

    void MoveTo(int x, int y) {
        if (headless) return headless->MoveToScreen({x, y});
        XTestFakeMotionEvent(probe, -1, x, y, CurrentTime);
        XSync(probe, False);
    }
    // X button numbers: 1 left, 2 middle, 3 right.
    void Button(unsigned b, bool down) {
        if (headless) {
            const MouseButton button = b == 3 ? MouseButton::Right : b == 2 ? MouseButton::Middle : MouseButton::Left;
            return headless->ButtonAtScreen(headless->GetCursorPos(), button, down);
        }
        XTestFakeButtonEvent(probe, b, down, CurrentTime);
        XSync(probe, False);
    }
    // Screen pixel as 0xRRGGBB.
    uint32_t ScreenPixel(int x, int y) {
        XImage* img = XGetImage(probe, DefaultRootWindow(probe), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img) return 0xFFFFFFFF;
        uint32_t p = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF;
        XDestroyImage(img);
        return p;
    }

    std::unique_ptr<testsupport::XvfbServer> xvfb;
    std::unique_ptr<EventLoop> loop;
    std::unique_ptr<WindowSystem> ws;
    HeadlessWindowSystem* headless = nullptr;
    std::vector<std::unique_ptr<NativeWindow>> windows;
    Display* probe = nullptr;
};

}  // namespace x11test
