// Painting a layered window: one full paint of a 610 x 360 window (clear,
// 30 images, 20 texts, alpha fix, present) and the hover repaint of one
// button. Budgets: full paint under 4 ms, hover repaint under 0.5 ms.
// Runs on its own Xvfb.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/EventLoop.h"
#include "platform/NativeWindow.h"
#include "platform/WindowSystem.h"
#include "platform/x11/X11WindowSystem.h"
#include "tests/render/FakeManager.h"
#include "tests/support/XvfbServer.h"
#include "uilib/render/RenderContext.h"
#include "uilib/render/RenderUI.h"

namespace {

using namespace platform;
using UiLib::CRenderUI;

// Everything both paints need, built once: the Xvfb server, the event loop and window system, a
// layered window, a render context over the window's back buffer, and a FakeManager that resolves
// image and font names.
struct Scene {
    testsupport::XvfbServer xvfb;
    std::unique_ptr<EventLoop> loop;
    std::unique_ptr<WindowSystem> ws;
    std::unique_ptr<NativeWindow> window;
    std::unique_ptr<UiLib::CRenderContext> dc;
    // Members are destroyed in reverse order, so the manager, context and window go before the
    // window system, the loop and the server.
    rendertest::FakeManager manager;

    // Each step needs the one before it; false at the first that fails.
    bool Start() {
        if (!xvfb.Ok()) return false;
        xvfb.Export();
        loop = std::make_unique<EventLoop>();
        ws = std::make_unique<X11WindowSystem>(*loop);
        if (!ws->Ok()) return false;
        window = ws->NewWindow(nullptr);
        WindowStyle style;
        style.layered = true;
        // 100,100 to 710,460 makes a 610 x 360 window, the size both paints use.
        if (!window->Create("bench", style, {100, 100, 710, 460})) return false;
        window->ShowWindow(SW_SHOWNA);
        PixelBuffer& b = window->BackBuffer();
        dc = std::make_unique<UiLib::CRenderContext>(b.Data(), b.Width(), b.Height(), b.Stride());
        // Images drawn from pixel functions: 'bk' is opaque throughout, 'btn' translucent with
        // every pixel where x + y is a multiple of 7 fully clear.
        manager.AddImage(u"bk", 64, 64, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 4 << 8 | y * 4); });
        manager.AddImage(u"btn", 50, 50, [](int x, int y) { return (x + y) % 7 ? 0xC0306090u : 0x00000000u; });
        manager.fonts.AddFont(u"微软雅黑", 14, false, false, false);
        return dc->Ok();
    }

    void PaintButton(const UiLib::RECT& rc, const UiLib::RECT& paint) {
        CRenderUI::DrawImageSpec(dc.get(), &manager, rc, paint, u"file='btn' corner='4,4,4,4'");
        UiLib::RECT text = rc;
        CRenderUI::DrawPlainText(dc.get(), &manager, text, u"智能模式 42%", 0xFF2C2C2C, 0,
                                 UiLib::DT_SINGLELINE | UiLib::DT_CENTER | UiLib::DT_VCENTER);
    }
};

// Started on first use and shared by both benchmarks; a failed start leaves dc null or not Ok,
// which each benchmark checks before timing.
Scene& TheScene() {
    static Scene scene;
    static bool ok = scene.Start();
    (void)ok;
    return scene;
}

void BM_FullLayeredPaint(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.dc || !s.dc->Ok()) {
        state.SkipWithError("no display");
        return;
    }
    const UiLib::RECT all{0, 0, 610, 360};
    for (auto _ : state) {
        CRenderUI::ClearForLayered(s.dc->GetPixels(), s.dc->GetRowPixels(), 360, all);
        s.dc->MarkDirty();
        CRenderUI::DrawImageSpec(s.dc.get(), &s.manager, all, all, u"file='bk' corner='8,8,8,8'");
        for (int i = 0; i < 29; ++i) {
            // With the background, 29 buttons make the 30 images: rows of ten, 58 pixels apart; i
            // = 12 lands at column 2, row 1, 136,140 to 186,190.
            UiLib::RECT rc{20 + (i % 10) * 58, 40 + (i / 10) * 100, 70 + (i % 10) * 58, 90 + (i / 10) * 100};
            CRenderUI::DrawImageSpec(s.dc.get(), &s.manager, rc, all, u"file='btn' corner='4,4,4,4'");
        }
        for (int i = 0; i < 20; ++i) {
            // Twenty texts in four columns of 140 pixels; i = 5 lands at 160,88 to 290,112.
            UiLib::RECT rc{20 + (i % 4) * 140, 20 + (i / 4) * 68, 150 + (i % 4) * 140, 44 + (i / 4) * 68};
            CRenderUI::DrawPlainText(s.dc.get(), &s.manager, rc, u"连续使用 1小时 20分钟", 0xFF333333, 0,
                                     UiLib::DT_SINGLELINE | UiLib::DT_END_ELLIPSIS);
        }
        s.dc->Flush();
        CRenderUI::FixAlphaForLayered(s.dc->GetPixels(), s.dc->GetRowPixels(), 360, all);
        s.window->Present(all);
    }
}
BENCHMARK(BM_FullLayeredPaint)->Unit(benchmark::kMillisecond);

void BM_ButtonHoverRepaint(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.dc || !s.dc->Ok()) {
        state.SkipWithError("no display");
        return;
    }
    // Only this 100 x 50 area is cleared, redrawn and presented, matching a hover repaint of one
    // button.
    const UiLib::RECT button{75, 24, 175, 74};
    for (auto _ : state) {
        CRenderUI::ClearForLayered(s.dc->GetPixels(), s.dc->GetRowPixels(), 360, button);
        s.dc->MarkDirty();
        s.PaintButton(button, button);
        s.dc->Flush();
        CRenderUI::FixAlphaForLayered(s.dc->GetPixels(), s.dc->GetRowPixels(), 360, button);
        s.window->Present(button);
    }
}
BENCHMARK(BM_ButtonHoverRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
