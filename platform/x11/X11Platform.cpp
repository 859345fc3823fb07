#include "platform/x11/X11Platform.h"

#include "platform/DebugLog.h"
#include "platform/DesktopState.h"
#include "platform/EventLoop.h"
#include "platform/SessionLock.h"
#include "platform/wayland/WaylandIdle.h"
#include "platform/wayland/WaylandTint.h"
#include "platform/x11/DesktopWatcher.h"
#include "platform/x11/FreedesktopTray.h"
#include "platform/x11/GammaDisplay.h"
#include "platform/x11/RemoteMessage.h"
#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XErrors.h"

#include <cstdlib>
#include <memory>

namespace platform {

// Idle time and the full-screen test from the X display, the lock state from
// the session's D-Bus services.
class X11Platform::DesktopSide : public IDesktopState {
public:
    DesktopSide(EventLoop& loop, const std::string& displayName) : loop_(loop), watcher_(displayName) {
        if (!watcher_.Ok()) return;
        loop_.WatchFd(watcher_.EventFd(), [this] { Process(); });
    }
    ~DesktopSide() override {
        if (watcher_.Ok()) loop_.UnwatchFd(watcher_.EventFd());
        if (waylandFd_ >= 0) loop_.UnwatchFd(waylandFd_);
    }

    // Idle time from the compositor: XWayland sees only the input that goes
    // to X windows.
    void UseWaylandIdle(std::unique_ptr<WaylandIdle> idle) {
        wayland_ = std::move(idle);
        waylandFd_ = wayland_->EventFd();
        loop_.WatchFd(waylandFd_, [this] {
            if (wayland_->ProcessEvents()) return;
            loop_.UnwatchFd(waylandFd_);
            waylandFd_ = -1;
        });
    }

    uint32_t IdleMs() override {
        if (wayland_) return wayland_->IdleMs();
        if (!watcher_.Ok()) return 0;
        const uint32_t idle = watcher_.IdleMs();
        // The query's reply may have brought an alarm's event along, which
        // the descriptor will not show again.
        if (watcher_.EventsQueued())
            loop_.Post([this, alive = std::weak_ptr<int>(alive_)] {
                if (alive.lock()) Process();
            });
        return idle;
    }
    uint32_t WatchIdle(uint32_t thresholdMs, std::function<void(bool idle)> changed) override {
        if (wayland_) return wayland_->Add(thresholdMs, std::move(changed));
        if (!watcher_.Ok()) return 0;
        const uint32_t id = watcher_.WatchIdle(thresholdMs, std::move(changed));
        // A watch that starts idle reports from the loop, as every report
        // does; the counter's reply may have brought other alarms' events.
        if (id)
            loop_.Post([this, alive = std::weak_ptr<int>(alive_)] {
                if (!alive.lock()) return;
                watcher_.DeliverPendingIdle();
                if (watcher_.EventsQueued()) Process();
            });
        return id;
    }
    void UnwatchIdle(uint32_t id) override {
        if (wayland_)
            wayland_->Remove(id);
        else
            watcher_.UnwatchIdle(id);
    }
    bool IsForegroundFullScreen() const override { return watcher_.Ok() && watcher_.IsForegroundFullScreen(); }
    void OnFullScreenChanged(std::function<void()> changed) override { changed_ = std::move(changed); }
    int IsDesktopLocked() override { return lock_.IsDesktopLocked(); }
    bool WatchLock(std::function<void(bool locked)> changed) override {
        // The watch's thread may still answer while this object goes: it
        // holds nothing of it but the loop.
        lock_.Watch([&loop = loop_, alive = std::weak_ptr<int>(alive_), changed = std::move(changed)](int locked) {
            loop.Post([alive, changed, locked] {
                if (alive.lock()) changed(locked != 0);
            });
        });
        return true;
    }

private:
    void Process() {
        const bool before = watcher_.IsForegroundFullScreen();
        watcher_.ProcessEvents();
        if (watcher_.IsForegroundFullScreen() != before && changed_) changed_();
    }

    EventLoop& loop_;
    DesktopWatcher watcher_;
    std::unique_ptr<WaylandIdle> wayland_;
    int waylandFd_ = -1;
    SessionLock lock_;
    std::function<void()> changed_;
    // Work posted to the loop runs only while this object lives.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

X11Platform::X11Platform(EventLoop& loop, const std::string& displayName) : loop_(loop), displayName_(displayName) {
    if (displayName_.empty())
        if (const char* env = std::getenv("DISPLAY")) displayName_ = env;
    InstallXErrorHandlers();
    gamma_ = std::make_unique<GammaDisplay>(displayName_);
    if (!gamma_->Ok()) return;
    GammaDisplay* gamma = gamma_.get();
    // Outputs that appear or reset their ramp get the current one again.
    loop_.WatchFd(gamma->EventFd(), [gamma] { gamma->ProcessEvents(); });
    desktop_ = std::make_unique<DesktopSide>(loop_, displayName_);
    // Whatever the program saves when the display goes, the screen gets its
    // colours back first.
    AddConnectionLostHook([name = displayName_] { RestoreIdentityOn(name); });
}

X11Platform::~X11Platform() {
    tint_.reset();
    windows_.reset();
    desktop_.reset();
    if (gamma_ && gamma_->Ok()) loop_.UnwatchFd(gamma_->EventFd());
}

bool X11Platform::Ok() const { return gamma_ && gamma_->Ok(); }

bool X11Platform::OnXWayland() const { return gamma_->OutputsAreXWayland(); }

void X11Platform::OpenWaylandBackEnds() const {
    if (!wayland_ || waylandOpened_) return;
    waylandOpened_ = true;
    tint_ = WaylandTint::Choose(loop_);
    // Mutter keeps a ramp after its client is gone: when XWayland goes, the
    // screen gets its colours back before the program ends.
    AddConnectionLostHook([t = tint_.get()] { t->SealWithIdentity(); });
    if (auto idle = std::make_unique<WaylandIdle>(); idle->Ok()) {
        desktop_->UseWaylandIdle(std::move(idle));
        DebugOutput("tavolen: idle time: the compositor's idle notifications\r\n");
    }
}

Capabilities X11Platform::Caps() const {
    OpenWaylandBackEnds();
    Capabilities caps;
    caps.gammaRamp = tint_ ? tint_->HasGamma() : gamma_->HasGamma();
    caps.tintApproximate = tint_ && tint_->Approximates();
    caps.systemTray = true;
    return caps;
}

std::string X11Platform::GammaNotice() const {
    OpenWaylandBackEnds();
    if (tint_) return tint_->Notice();
    // Windows, reminder and exercises still work on such a server.
    return "the X display \"" + displayName_ + "\" has no RandR 1.2 extension; running without a screen tint";
}

WindowSystem& X11Platform::Windows() {
    if (!windows_) windows_ = std::make_unique<X11WindowSystem>(loop_);
    return *windows_;
}

IGammaOutput& X11Platform::Gamma() {
    OpenWaylandBackEnds();
    if (tint_) return *tint_;
    return *gamma_;
}

IDesktopState& X11Platform::Desktop() {
    OpenWaylandBackEnds();
    return *desktop_;
}

std::unique_ptr<ITrayHost> X11Platform::NewTray() { return std::make_unique<FreedesktopTray>(loop_, displayName_); }

bool X11Platform::SendToWindow(WindowId window, const std::string& display, uint32_t msg) {
    return SendRemoteMessage(window, msg, 0, 0, display);
}

void X11Platform::OnConnectionLost(std::function<void()> hook) { AddConnectionLostHook(std::move(hook)); }

std::unique_ptr<Platform> Platform::Open(EventLoop& loop, std::string& why) {
    auto x11 = std::make_unique<X11Platform>(loop, std::string());
    if (!x11->Ok()) {
        why = "cannot open the X display \"" + x11->DisplayName() + "\"; is an X session running?";
        return nullptr;
    }
    // Windows stay on XWayland, where positions and alpha work; the tint
    // goes through the compositor.
    if (IsWaylandSession(x11->OnXWayland()))
        x11->UseWaylandSession();
    else
        DebugOutput("tavolen: gamma back-end: xrandr\r\n");
    return x11;
}

}  // namespace platform
