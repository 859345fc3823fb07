// Colour engine hot paths: building every ramp at start-up, and one
// ApplyStrength including the load into a real X server (Xvfb) and the round
// trip that waits for it.
#include "app/AppState.h"
#include "app/ColourEngine.h"
#include "app/CoreContext.h"
#include "app/ConfigStore.h"
#include "platform/x11/GammaDisplay.h"
#include "platform/Paths.h"
#include "platform/x11/XErrors.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/XvfbServer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <unistd.h>

static void BM_BuildAllRamps(benchmark::State& state) {
    AppState app;
    for (auto _ : state) {
        BuildColourTables(app, TableHalf::ActiveTable);
        BuildColourTables(app, TableHalf::ColourTables);
        benchmark::DoNotOptimize(ActiveTableRamp(app, 50));
    }
    state.SetLabel("606 ramps");
}
BENCHMARK(BM_BuildAllRamps)->Unit(benchmark::kMillisecond);

// Argument 0: no settings file (defaults); 1: a settings file and the same
// strength every time (the periodic resynchronisation); 2: a settings file
// and a new strength every time (a held tool-window button), which rewrites
// and syncs the file.
static void BM_ApplyStrengthOnXvfb(benchmark::State& state) {
    static testsupport::XvfbServer x;
    static testsupport::TempDir home;
    if (!x.Ok()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
    if (state.range(0))
        PrepareConfigKey();
    else
        unlink(platform::SettingsFilePath().c_str());
    platform::InstallXErrorHandlers();
    platform::GammaDisplay gamma(x.Name());
    AppState app;
    BuildColourTables(app, TableHalf::ActiveTable);
    BuildColourTables(app, TableHalf::ColourTables);
    CoreContext ctx{app, {}};
    ctx.services.rampOutput = [&](const GammaRamp& r) { gamma.Load(r); };
    app.intelligentMode = false;
    int level = 0;
    for (auto _ : state) {
        app.strength = state.range(0) == 1 ? 40 : 1 + (level++ % 100);
        ApplyStrength(ctx);
        gamma.Sync();
    }
    }
BENCHMARK(BM_ApplyStrengthOnXvfb)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
