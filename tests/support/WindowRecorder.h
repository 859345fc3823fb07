#pragma once
// A window procedure that records what a window gets, paints through the
// window's back buffer on WM_PAINT, and answers the hit test as told: the
// window tests of every back-end use it.
#include <functional>
#include <vector>

#include "platform/NativeWindow.h"

namespace testsupport {

using platform::LPARAM;
using platform::LRESULT;
using platform::WPARAM;

struct Msg {
    uint32_t msg;
    WPARAM w;
    LPARAM l;
};

class Recorder : public platform::IMessageHandler {
public:
    // Windows outlive their recorder in a test: detach so that their
    // destruction messages go nowhere.
    ~Recorder() {
        if (window) window->SetHandler(nullptr);
    }
    LRESULT HandleMessage(uint32_t msg, WPARAM w, LPARAM l) override {
        msgs.push_back({msg, w, l});
        if (msg == platform::WM_PAINT && window) {
            platform::PixelBuffer& b = window->BackBuffer();
            platform::Rect r = window->BeginPaint();
            if (paint) paint(b);
            window->Present(r);
            ++paints;
            return 0;
        }
        if (msg == platform::WM_NCHITTEST && hitTest) return hitTest;
        return window ? window->DefWindowProc(msg, w, l) : 0;
    }
    std::vector<Msg> Of(uint32_t msg) const {
        std::vector<Msg> out;
        for (const Msg& m : msgs)
            if (m.msg == msg) out.push_back(m);
        return out;
    }
    // The messages of these kinds, in the order they came.
    std::vector<uint32_t> Kinds(std::initializer_list<uint32_t> of) const {
        std::vector<uint32_t> out;
        for (const Msg& m : msgs)
            for (uint32_t k : of)
                if (m.msg == k) out.push_back(m.msg);
        return out;
    }
    platform::NativeWindow* window = nullptr;
    std::function<void(platform::PixelBuffer&)> paint;
    LRESULT hitTest = 0;
    int paints = 0;
    std::vector<Msg> msgs;
};

inline void Fill(platform::PixelBuffer& b, const platform::Rect& r, uint32_t color) {
    for (int y = r.top; y < r.bottom && y < b.Height(); ++y)
        for (int x = r.left; x < r.right && x < b.Width(); ++x) b.Data()[y * (b.Stride() / 4) + x] = color;
}

}  // namespace testsupport
