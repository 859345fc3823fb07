#pragma once
// A Windows session: the windows, the gamma ramp of every display, the
// desktop's state and the notification-area icon of the Win32 back-ends.
// Everything a Windows desktop has is there, so opening never fails; the
// ramp alone may be refused by the display's driver.
#include "platform/Platform.h"

#include <memory>

namespace platform {
class Win32WindowSystem;
}

namespace platform::win32 {

class DeviceGamma;
class Win32DesktopState;

class Win32Platform : public Platform {
public:
    explicit Win32Platform(EventLoop& loop);
    ~Win32Platform() override;

    Capabilities Caps() const override;
    const std::string& DisplayName() const override { return displayName_; }
    std::string GammaNotice() const override;
    WindowSystem& Windows() override;
    IGammaOutput& Gamma() override;
    IDesktopState& Desktop() override;
    std::unique_ptr<ITrayHost> NewTray() override;
    // Posts `msg` to the window: every window of the session is reachable,
    // so `display` says nothing.
    bool SendToWindow(WindowId window, const std::string& display, uint32_t msg) override;
    // There is no connection to lose: the session's end comes as a message
    // to the loop, which runs the program's exit.
    void OnConnectionLost(std::function<void()>) override {}

private:
    EventLoop& loop_;
    const std::string displayName_;
    std::unique_ptr<DeviceGamma> gamma_;
    std::unique_ptr<Win32DesktopState> desktop_;
    std::unique_ptr<platform::Win32WindowSystem> windows_;
};

}  // namespace platform::win32
