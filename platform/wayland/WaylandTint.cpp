/*
 * Chooses the tint back-end by constructing each candidate in turn and keeping the first whose
 * Ok() holds, then forwards loads and the seal to it. Only the wlroots back-end has its own
 * Wayland connection, which is registered with the event loop. Its callback stops the watch once
 * the compositor is gone, and the destructor removes whatever watch is still registered. The
 * Mutter and KWin back-ends report refused loads through a handler that prints only the first
 * failure.
 */
#include "platform/wayland/WaylandTint.h"

#include "platform/DebugLog.h"
#include "platform/EventLoop.h"
#include "platform/linux/KWinColorCorrect.h"
#include "platform/linux/MutterGamma.h"
#include "platform/wayland/WlrGamma.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Said once on standard error: a refused load is retried with every later
// one, which may come every 50 ms while the tint glides.
std::function<void(const std::string&)> SayOnce(const char* what) {
    // The flag lives in a shared_ptr so every copy of the returned function shares it. exchange
    // lets only the first failing call print, even when two threads fail at once.
    auto said = std::make_shared<std::atomic<bool>>(false);
    return [said, what](const std::string& error) {
        if (!said->exchange(true)) std::fprintf(stderr, "tavolen: %s: %s\n", what, error.c_str());
    };
}

}  // namespace

std::unique_ptr<WaylandTint> WaylandTint::Choose(EventLoop& loop) {
    std::unique_ptr<WaylandTint> tint(new WaylandTint(loop));
    // A candidate that is not Ok is destroyed at the end of its if statement, closing whatever it
    // opened.
    if (auto wlr = std::make_unique<WlrGamma>(); wlr->Ok()) {
        // Each output another program holds is said once, as it happens.
        wlr->SetNoticeHandler([](const std::string& line) { std::fprintf(stderr, "tavolen: %s\n", line.c_str()); });
        // The raw pointer stays valid while the watch exists: output_ owns the back-end, and the
        // destructor body unwatches before members are destroyed.
        WlrGamma* events = wlr.get();
        tint->watchedFd_ = events->EventFd();
        loop.WatchFd(tint->watchedFd_, [t = tint.get(), events] {
            if (!events->ProcessEvents()) {
                // The compositor is gone: its outputs went back to normal with it.
                t->loop_.UnwatchFd(t->watchedFd_);
                // Reset so that the destructor does not unwatch the descriptor a second time.
                t->watchedFd_ = -1;
            }
        });
        tint->name_ = "wlr-gamma-control";
        tint->output_ = std::move(wlr);
    } else if (auto mutter = std::make_unique<MutterGamma>(); mutter->Ok()) {
        mutter->SetFailureHandler(SayOnce("GNOME refused the screen's tint"));
        tint->name_ = "mutter";
        tint->output_ = std::move(mutter);
    } else if (auto kwin = std::make_unique<KWinColorCorrect>(); kwin->Ok()) {
        kwin->SetFailureHandler(SayOnce("KDE refused the colour temperature"));
        tint->name_ = "kwin";
        tint->approximate_ = true;
        tint->output_ = std::move(kwin);
    }
    // Logs the chosen name, which is still "none" when no candidate answered.
    DebugOutput(("tavolen: gamma back-end: " + tint->name_ + "\r\n").c_str());
    return tint;
}

WaylandTint::~WaylandTint() {
    if (watchedFd_ >= 0) loop_.UnwatchFd(watchedFd_);
}

std::string WaylandTint::Notice() const {
    return "this Wayland desktop lets no program tint the screen (no wlroots gamma control, no GNOME or KDE "
           "interface answered); running without a screen tint";
}

void WaylandTint::Load(const GammaRamp& ramp) {
    // With no back-end, loads and the seal do nothing.
    if (output_) output_->Load(ramp);
}

void WaylandTint::SealWithIdentity() {
    if (output_) output_->SealWithIdentity();
}

bool IsWaylandSession(bool xwaylandOutputs) {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* type = std::getenv("XDG_SESSION_TYPE");
    // Any one of the three suffices; an empty WAYLAND_DISPLAY does not count.
    return (display && *display) || (type && std::strcmp(type, "wayland") == 0) || xwaylandOutputs;
}

}  // namespace platform
