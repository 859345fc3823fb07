#pragma once
// The window-system fixture of tests/x11 plus what the popup tests need:
// keys through XTest, screen areas read back in one request, and optional
// PNG copies of them (set TAVOLEN_SHOT_DIR to a folder to get them).
#include "tests/x11/X11Fixture.h"

#include "platform/x11/KeyMap.h"
#include "tests/support/Backend.h"

#include <X11/keysym.h>
#include <cairo.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace popuptest {

using namespace platform;

// A screen area as 0xRRGGBB pixels.
struct Shot {
    Rect area;
    std::vector<uint32_t> px;
    // (x, y) in screen coordinates.
    uint32_t At(int x, int y) const {
        return px[static_cast<size_t>((y - area.top) * area.Width() + (x - area.left))];
    }
    int Count(const Rect& r, uint32_t rgb) const {
        return CountIf(r, [rgb](uint32_t p) { return p == rgb; });
    }
    // Pixels clearly darker than the background: drawn text on white.
    int CountDark(const Rect& r) const {
        return CountIf(r, [](uint32_t p) { return (p & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80; });
    }
    // Near-white pixels: drawn text on a coloured fill.
    int CountLight(const Rect& r) const {
        return CountIf(r, [](uint32_t p) { return (p & 0xFF) > 0xD8 && ((p >> 8) & 0xFF) > 0xD8 && (p >> 16) > 0xD8; });
    }
    template <typename Pred>
    int CountIf(const Rect& r, Pred pred) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += pred(At(x, y));
        return n;
    }
};

class PopupTest : public x11test::X11Test {
protected:
    void Key(KeySym sym, bool withShift = false) {
        if (headless) {
            const WindowId active = headless->GetForegroundWindow();
            if (withShift) headless->KeyDown(active, VK_SHIFT);
            headless->KeyToActive(KeysymToVirtualKey(sym), static_cast<char16_t>(KeysymToUnicode(sym)));
            if (withShift) headless->KeyUp(active, VK_SHIFT);
            return;
        }
        KeyCode shift = XKeysymToKeycode(probe, XK_Shift_L);
        KeyCode code = XKeysymToKeycode(probe, sym);
        if (withShift) XTestFakeKeyEvent(probe, shift, True, CurrentTime);
        XTestFakeKeyEvent(probe, code, True, CurrentTime);
        XTestFakeKeyEvent(probe, code, False, CurrentTime);
        if (withShift) XTestFakeKeyEvent(probe, shift, False, CurrentTime);
        XSync(probe, False);
    }
    void Click(int x, int y, unsigned button = 1) {
        MoveTo(x, y);
        Button(button, true);
        Button(button, false);
    }
    // The area after the loop has painted; saved as <name>.png when asked.
    Shot Grab(const Rect& r, const char* name = nullptr) {
        Pump(60);
        Shot s{r, {}};
        XImage* img = XGetImage(probe, DefaultRootWindow(probe), r.left, r.top, static_cast<unsigned>(r.Width()),
                                static_cast<unsigned>(r.Height()), AllPlanes, ZPixmap);
        if (!img) return s;
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                s.px.push_back(static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF);
        XDestroyImage(img);
        if (name) Save(s, name);
        return s;
    }
    // Where the server has the window (not where the program thinks it is).
    Rect ServerRect(WindowId w) {
        XWindowAttributes wa{};
        if (!XGetWindowAttributes(probe, w, &wa)) return {};
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(probe, w, DefaultRootWindow(probe), 0, 0, &x, &y, &child);
        return {x, y, x + wa.width, y + wa.height};
    }
    bool Mapped(WindowId w) {
        if (headless) return w && ws->FindWindow(w) && ws->FindWindow(w)->IsVisible();
        XWindowAttributes wa{};
        return w && XGetWindowAttributes(probe, w, &wa) && wa.map_state == IsViewable;
    }
    // A callback that records answers, starting afresh.
    std::function<void(int)> RecordAnswers() {
        answers.clear();
        return [this](int a) { answers.push_back(a); };
    }
    // The single answer, once it has come and `w` is off screen.
    std::optional<int> AnswerFor(WindowId w) {
        if (!PumpUntil([&] { return !answers.empty() && !Mapped(w); })) return std::nullopt;
        Pump(50);
        EXPECT_EQ(answers.size(), 1u);
        return answers.front();
    }

    std::vector<int> answers;

private:
    static void Save(const Shot& s, const char* name) {
        const char* dir = std::getenv("TAVOLEN_SHOT_DIR");
        if (!dir || s.px.empty()) return;
        cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.area.Width(), s.area.Height());
        auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surf));
        const int row = cairo_image_surface_get_stride(surf) / 4;
        for (int y = 0; y < s.area.Height(); ++y)
            for (int x = 0; x < s.area.Width(); ++x)
                data[y * row + x] = s.px[static_cast<size_t>(y * s.area.Width() + x)];
        cairo_surface_mark_dirty(surf);
        cairo_surface_write_to_png(surf, (std::string(dir) + "/" + name + ".png").c_str());
        cairo_surface_destroy(surf);
    }
};

// A popup fixture on both back-ends, for the tests that read nothing back
// from the screen.
template <class Fixture>
class OnBothBackends : public Fixture, public ::testing::WithParamInterface<testsupport::Backend> {
protected:
    bool OnHeadless() const override {
        return ::testing::WithParamInterface<testsupport::Backend>::GetParam() == testsupport::Backend::Headless;
    }
};

}  // namespace popuptest
