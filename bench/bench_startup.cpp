// Start-up of the real program on Xvfb: from the start of the process until
// the settings window and the tool window are mapped and the stored tint is
// on the display. Also reports the resident memory once the program rests.
#include "tests/support/ChildProcess.h"
#include "tests/support/TopWindows.h"
#include "tests/support/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

// True only when a top window with this title is found and shown.
bool Mapped(Display* dpy, const char* title) {
    return testsupport::IsShown(dpy, testsupport::FindTopWindow(dpy, title));
}

// Returns the last green entry, or 0 when the CRTC has no gamma or a ramp that is not 256 long.
// Either case keeps the wait loop polling.
uint16_t Green255(Display* dpy, RRCrtc crtc) {
    XRRCrtcGamma* g = XRRGetCrtcGamma(dpy, crtc);
    uint16_t v = (g && g->size == 256) ? g->green[255] : 0;
    if (g) XRRFreeGamma(g);
    return v;
}

// Reads /proc/<pid>/status one key at a time and returns the VmRSS figure, which that file gives
// in kB. Returns 0 when the file or the key is absent.
long RssKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == "VmRSS:") {
            in >> value;
            return value;
        }
        // A key that is not VmRSS: skip the rest of its line.
        in.ignore(4096, '\n');
    }
    return 0;
}

void BM_StartupToWindowsAndRamp(benchmark::State& state) {
    // Each run gets its own X server and an empty temporary home.
    testsupport::XvfbServer x;
    testsupport::TempDir home;
    if (!x.Ok()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const std::string cfg = home.Path() + "/config", run = home.Path() + "/run";
    mkdir(cfg.c_str(), 0700);
    mkdir((cfg + "/tavolen").c_str(), 0700);
    mkdir(run.c_str(), 0700);
    std::ofstream(cfg + "/tavolen/config") << "pos=dword:60\nIntelligence=dword:0\n";
    // 1 − 0.25 × 0.6 = 0.85, so the expected top green entry is 65535 × 0.85 = 55704.75, truncated
    // to 55704.
    const uint16_t tinted = static_cast<uint16_t>(65535 * (1 - 0.25 * 0.6));

    Display* dpy = XOpenDisplay(x.Name().c_str());
    // Only the first CRTC is watched for the tint.
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy, DefaultRootWindow(dpy));
    const RRCrtc crtc = res->crtcs[0];
    XRRFreeScreenResources(res);
    long rss = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Config and runtime directories sit in the temporary home. Both URLs are empty, and the
        // session bus address names a path that does not exist.
        testsupport::ChildProcess p(TAVOLEN_BINARY, {},
                                    {{"DISPLAY", x.Name()}, {"XDG_CONFIG_HOME", cfg}, {"XDG_RUNTIME_DIR", run},
                                     {"TAVOLEN_STATS_URL", ""}, {"TAVOLEN_CONTENT_URL", ""}, {"HOME", home.Path()},
                                     {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"}});
        // Polls without sleeping and gives up after 10 seconds.
        while (!(Mapped(dpy, "Tavolen设置窗") && Mapped(dpy, "Tavolen工具窗") && Green255(dpy, crtc) == tinted)) {
            if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(10)) {
                state.SkipWithError("the program did not come up");
                XCloseDisplay(dpy);
                return;
            }
        }
        const auto t1 = std::chrono::steady_clock::now();
        // With manual time, only launch-to-ready counts; the 2 s rest and the shutdown are left
        // out.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // Overwritten on every iteration, so the counter reports the last run's figure.
        rss = RssKiB(p.Pid());
        p.Signal(SIGTERM);
        p.Wait(5000);
    }
    // KiB to MiB.
    state.counters["rss_MiB"] = static_cast<double>(rss) / 1024.0;
    XCloseDisplay(dpy);
}

}  // namespace

// Ten fixed iterations, each a full start and stop of the program.
BENCHMARK(BM_StartupToWindowsAndRamp)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
