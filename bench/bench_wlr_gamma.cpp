// One ramp load through the wlroots gamma back-end, in process, into the
// tests' compositor: the resampling, the memory file, the request and the
// round trip that waits until the compositor has read the tables.
#include "platform/wayland/WlrGamma.h"
#include "tests/wayland/TestCompositor.h"

#include <benchmark/benchmark.h>

// Argument: the output's gamma size.
static void BM_WlrGammaLoadAndRoundTrip(benchmark::State& state) {
    testsupport::TestCompositor compositor;
    const int output = compositor.AddOutput(static_cast<uint32_t>(state.range(0)), "DP-1");
    platform::WlrGamma gamma(compositor.Socket());
    if (!compositor.Ok() || !gamma.Ok()) {
        state.SkipWithError("the test compositor did not start");
        return;
    }
    // Two ramps in turn: loading the same ramp again is skipped by design.
    platform::GammaRamp ramps[2] = {platform::IdentityRamp(), platform::IdentityRamp()};
    for (int i = 0; i < 256; ++i) ramps[1].blue[i] = static_cast<uint16_t>(i * 180);
    int64_t n = 0;
    for (auto _ : state) {
        gamma.Load(ramps[n & 1]);
        gamma.Sync();
        if (++n % 1000 == 0) {
            state.PauseTiming();
            compositor.ForgetTables();
            state.ResumeTiming();
        }
    }
    // One more load outside the timing: the tables must have arrived whole.
    gamma.Load(ramps[n & 1]);
    gamma.Sync();
    if (compositor.ProtocolErrors() != 0 || compositor.Tables(output).empty())
        state.SkipWithError("the compositor did not take the tables");
}
BENCHMARK(BM_WlrGammaLoadAndRoundTrip)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
