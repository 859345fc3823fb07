#include "platform/x11/X11Platform.h"

#include "platform/DesktopState.h"
#include "platform/EventLoop.h"
#include "platform/SessionLock.h"
#include "platform/x11/DesktopWatcher.h"
#include "platform/x11/FreedesktopTray.h"
#include "platform/x11/GammaDisplay.h"
#include "platform/x11/RemoteMessage.h"
#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XErrors.h"

#include <cstdlib>

namespace platform {

// Idle time and the full-screen test from the X display, the lock state from
// the session's D-Bus services.
class X11Platform::DesktopSide : public IDesktopState {
public:
    DesktopSide(EventLoop& loop, const std::string& displayName) : loop_(loop), watcher_(displayName) {
        if (!watcher_.Ok()) return;
        loop_.WatchFd(watcher_.EventFd(), [this] {
            const bool before = watcher_.IsForegroundFullScreen();
            watcher_.ProcessEvents();
            if (watcher_.IsForegroundFullScreen() != before && changed_) changed_();
        });
    }
    ~DesktopSide() override {
        if (watcher_.Ok()) loop_.UnwatchFd(watcher_.EventFd());
    }

    uint32_t IdleMs() override { return watcher_.Ok() ? watcher_.IdleMs() : 0u; }
    bool IsForegroundFullScreen() const override { return watcher_.Ok() && watcher_.IsForegroundFullScreen(); }
    void OnFullScreenChanged(std::function<void()> changed) override { changed_ = std::move(changed); }
    int IsDesktopLocked() override { return lock_.IsDesktopLocked(); }

private:
    EventLoop& loop_;
    DesktopWatcher watcher_;
    SessionLock lock_;
    std::function<void()> changed_;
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
    windows_.reset();
    desktop_.reset();
    if (gamma_ && gamma_->Ok()) loop_.UnwatchFd(gamma_->EventFd());
}

bool X11Platform::Ok() const { return gamma_ && gamma_->Ok(); }

Capabilities X11Platform::Caps() const {
    Capabilities caps;
    caps.gammaRamp = gamma_->HasGamma();
    caps.systemTray = true;
    return caps;
}

std::string X11Platform::GammaNotice() const {
    if (gamma_->HasGamma()) return {};
    // Windows, reminder and exercises still work on such a server.
    return "the X display \"" + displayName_ + "\" has no RandR 1.2 extension; running without a screen tint";
}

WindowSystem& X11Platform::Windows() {
    if (!windows_) windows_ = std::make_unique<X11WindowSystem>(loop_);
    return *windows_;
}

IGammaOutput& X11Platform::Gamma() { return *gamma_; }

IDesktopState& X11Platform::Desktop() { return *desktop_; }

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
    return x11;
}

}  // namespace platform
