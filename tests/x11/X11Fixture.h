#pragma once
// A private Xvfb, the UI loop and window system on it, a second connection
// for the test's own XTest input and screen reads, and a window procedure
// that records what it gets.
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
#include "platform/x11/X11WindowSystem.h"
#include "tests/support/XvfbServer.h"

namespace x11test {

using namespace platform;

struct Msg {
    uint32_t msg;
    WPARAM w;
    LPARAM l;
};

class Recorder : public IMessageHandler {
public:
    // Windows outlive their recorder in a test: detach so that their
    // destruction messages go nowhere.
    ~Recorder() {
        if (window) window->SetHandler(nullptr);
    }
    LRESULT HandleMessage(uint32_t msg, WPARAM w, LPARAM l) override {
        msgs.push_back({msg, w, l});
        if (msg == WM_PAINT && window) {
            PixelBuffer& b = window->BackBuffer();
            Rect r = window->BeginPaint();
            if (paint) paint(b);
            window->Present(r);
            ++paints;
            return 0;
        }
        if (msg == WM_NCHITTEST && hitTest) return hitTest;
        return window ? window->DefWindowProc(msg, w, l) : 0;
    }
    std::vector<Msg> Of(uint32_t msg) const {
        std::vector<Msg> out;
        for (const Msg& m : msgs)
            if (m.msg == msg) out.push_back(m);
        return out;
    }
    NativeWindow* window = nullptr;
    std::function<void(PixelBuffer&)> paint;
    LRESULT hitTest = 0;
    int paints = 0;
    std::vector<Msg> msgs;
};

inline void Fill(PixelBuffer& b, const Rect& r, uint32_t color) {
    for (int y = r.top; y < r.bottom && y < b.Height(); ++y)
        for (int x = r.left; x < r.right && x < b.Width(); ++x) b.Data()[y * (b.Stride() / 4) + x] = color;
}

class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb.Ok());
        xvfb.Export();
        loop = std::make_unique<EventLoop>();
        ws = std::make_unique<X11WindowSystem>(*loop);
        ASSERT_TRUE(ws->Ok());
        probe = XOpenDisplay(nullptr);
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override {
        windows.clear();
        if (probe) XCloseDisplay(probe);
        ws.reset();
        loop.reset();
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
        XTestFakeMotionEvent(probe, -1, x, y, CurrentTime);
        XSync(probe, False);
    }
    void Button(unsigned b, bool down) {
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

    testsupport::XvfbServer xvfb;
    std::unique_ptr<EventLoop> loop;
    std::unique_ptr<WindowSystem> ws;
    std::vector<std::unique_ptr<NativeWindow>> windows;
    Display* probe = nullptr;
};

}  // namespace x11test
