// How long after a termination signal the display is back at the neutral
// ramp: the real program is started on Xvfb with a tint, signalled, and the
// CRTC's gamma is polled on an open connection until it is the identity.
#include "tests/support/ChildProcess.h"
#include "tests/support/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/stat.h>

namespace {

// Green entry 255 of the recommended colour at strength 80.
constexpr uint16_t kTintedGreen255 = 52428;

// Reads the one gamma entry that tells the tint apart; 0 when the gamma cannot be read or is not
// 256 entries long, which never matches kTintedGreen255.
uint16_t Green255(Display* dpy, RRCrtc crtc) {
    XRRCrtcGamma* g = XRRGetCrtcGamma(dpy, crtc);
    if (!g) return 0;
    uint16_t v = g->size == 256 ? g->green[255] : 0;
    XRRFreeGamma(g);
    return v;
}

// The identity maps entry i to i * 257, spreading 0-255 over 0-65535 (255 * 257 = 65535); only
// green and blue are compared.
bool Identity(Display* dpy, RRCrtc crtc) {
    XRRCrtcGamma* g = XRRGetCrtcGamma(dpy, crtc);
    if (!g) return false;
    bool id = g->size == 256;
    for (int i = 0; id && i < 256; ++i) id = g->green[i] == i * 257 && g->blue[i] == i * 257;
    XRRFreeGamma(g);
    return id;
}

void SignalToIdentity(benchmark::State& state, int signo) {
    testsupport::XvfbServer x;
    testsupport::TempDir home;
    if (!x.Ok()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const std::string cfg = home.Path() + "/config";
    mkdir(cfg.c_str(), 0700);
    mkdir((cfg + "/tavolen").c_str(), 0700);
    // Strength 80 in the settings file, the level kTintedGreen255 belongs to.
    std::ofstream(cfg + "/tavolen/config") << "pos=dword:80\n";
    const std::string run = home.Path() + "/run";
    mkdir(run.c_str(), 0700);

    // One connection opened outside the loop, so no connection set-up falls inside the timed span;
    // only the first CRTC is watched.
    Display* dpy = XOpenDisplay(x.Name().c_str());
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy, DefaultRootWindow(dpy));
    const RRCrtc crtc = res->crtcs[0];
    XRRFreeScreenResources(res);

    for (auto _ : state) {
        testsupport::ChildProcess p(TAVOLEN_BINARY, {},
                                    {{"DISPLAY", x.Name()}, {"XDG_CONFIG_HOME", cfg}, {"XDG_RUNTIME_DIR", run},
                                     {"TAVOLEN_STATS_URL", ""}, {"HOME", home.Path()}});
        // The clock starts only once the tint is seen, so the program's start-up stays out of the
        // measurement; five seconds at most.
        if (!testsupport::WaitFor([&] { return Green255(dpy, crtc) == kTintedGreen255; }, 5000)) {
            state.SkipWithError("the program never tinted the display");
            break;
        }
        auto t0 = std::chrono::steady_clock::now();
        p.Signal(signo);
        // Polls with no sleep, so the time is not rounded up to a sleep interval.
        while (!Identity(dpy, crtc)) {
            if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(5)) {
                state.SkipWithError(("the display stayed tinted: " + p.Output()).c_str());
                XCloseDisplay(dpy);
                return;
            }
        }
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        // The child must be gone before the next iteration starts another copy on the same
        // display.
        p.Wait(5000);
    }
    XCloseDisplay(dpy);
}

void BM_SigtermToIdentity(benchmark::State& state) { SignalToIdentity(state, SIGTERM); }
void BM_SighupToIdentity(benchmark::State& state) { SignalToIdentity(state, SIGHUP); }

}  // namespace

// Manual time: each iteration reports only the span set by SetIterationTime.
BENCHMARK(BM_SigtermToIdentity)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SighupToIdentity)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
