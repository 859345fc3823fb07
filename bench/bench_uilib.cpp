// UiLib: building the settings window from the linked skin archive (load,
// parse, create the tree, first layout and first paint) and repainting a
// control the mouse enters. Budgets: build under 20 ms, hover repaint under
// 1 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "resources/Resources.h"
#include "uilib/core/ControlUI.h"
#include "uilib/core/WindowManagerUI.h"
#include "uilib/render/RenderContext.h"
#include "uilib/skin/DialogBuilder.h"
#include "uilib/skin/SkinSource.h"

using namespace UiLib;

namespace {

// The program's skins, as its windows read them.
CSkinSource& LinkedSkins() {
    static CSkinSource source;
    return source;
}

bool UseLinkedSkins() {
    CSkinSource& source = LinkedSkins();
    source.Reset();
    source.SetResourceFinder([](const char* type, int id) {
        const res::ResourceBytes found = res::FindResource(type, id);
        return TResourceBytes{found.data, found.size};
    });
    return source.UseResourceArchive(105);
}

// A settings window without its native window: the manager, its tree, and
// the layered back buffer it paints.
struct SettingsUi {
    CWindowManagerUI manager;
    CRenderContext canvas{610, 360};
    bool Build() {
        manager.SetSkinSource(&LinkedSkins());
        CDialogBuilder builder;
        CControlUI* root = builder.Create(u"Setting.xml", nullptr, &manager);
        if (!root) return false;
        manager.AttachRoot(root);
        manager.Render(&canvas, {0, 0, 610, 360}, {0, 0, 610, 360});
        return true;
    }
};

void BM_BuildSettingsWindow(benchmark::State& state) {
    if (!UseLinkedSkins()) {
        state.SkipWithError("no skin archive linked");
        return;
    }
    for (auto _ : state) {
        auto ui = std::make_unique<SettingsUi>();
        if (!ui->Build()) {
            state.SkipWithError("Setting.xml did not build");
            return;
        }
        benchmark::DoNotOptimize(ui->canvas.GetPixel(45, 20));
    }
}
BENCHMARK(BM_BuildSettingsWindow)->Unit(benchmark::kMillisecond);

void BM_HoverRepaint(benchmark::State& state) {
    if (!UseLinkedSkins()) {
        state.SkipWithError("no skin archive linked");
        return;
    }
    SettingsUi ui;
    if (!ui.Build()) {
        state.SkipWithError("Setting.xml did not build");
        return;
    }
    CControlUI* colour = ui.manager.FindControl(u"opt_yanse3");
    bool inside = false;
    for (auto _ : state) {
        inside = !inside;
        ui.manager.SendEvent(colour, inside ? CTLEVENT_MOUSEENTER : CTLEVENT_MOUSELEAVE);
        ui.manager.Render(&ui.canvas, {0, 0, 610, 360}, ui.manager.GetLastInvalidRect());
    }
}
BENCHMARK(BM_HoverRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
