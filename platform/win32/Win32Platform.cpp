/*
 * Builds the Windows session on the UI thread: the gamma output and the desktop watcher are made
 * at once, while the window system waits for its first use. Caps takes gamma support from the
 * device gamma object and always offers a tray, and SendToWindow posts a bare message to a window
 * given by its id.
 */
#include "platform/win32/Win32Platform.h"

#include "platform/win32/DeviceGamma.h"
#include "platform/win32/NotifyIconTray.h"
#include "platform/win32/Win32DesktopState.h"
#include "platform/win32/Win32WindowSystem.h"
#include "platform/win32/WinApi.h"

namespace platform::win32 {

// Made on the UI thread, whose message loop brings the desktop's window
// events.
Win32Platform::Win32Platform(EventLoop& loop)
    : loop_(loop), gamma_(std::make_unique<DeviceGamma>()), desktop_(std::make_unique<Win32DesktopState>()) {}

Win32Platform::~Win32Platform() = default;

Capabilities Win32Platform::Caps() const {
    Capabilities caps;
    caps.gammaRamp = gamma_->HasGamma();
    caps.systemTray = true;
    return caps;
}

std::string Win32Platform::GammaNotice() const {
    return "the display driver refuses gamma ramps; running without a screen tint";
}

WindowSystem& Win32Platform::Windows() {
    // Made on the first call with the platform's loop; every later call returns that same window
    // system.
    if (!windows_) windows_ = std::make_unique<platform::Win32WindowSystem>(loop_);
    return *windows_;
}

IGammaOutput& Win32Platform::Gamma() { return *gamma_; }

IDesktopState& Win32Platform::Desktop() { return *desktop_; }

std::unique_ptr<ITrayHost> Win32Platform::NewTray() { return std::make_unique<NotifyIconTray>(); }

bool Win32Platform::SendToWindow(WindowId window, const std::string&, uint32_t msg) {
    // The WindowId carries the HWND's value. An id of 0, or a window that no longer exists, gives
    // false and posts nothing.
    HWND target = reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
    return window != 0 && IsWindow(target) && PostMessageW(target, msg, 0, 0);
}

}  // namespace platform::win32

namespace platform {

std::unique_ptr<Platform> Platform::Open(EventLoop& loop, std::string&) {
    // The error text is left untouched, since this opening cannot fail.
    return std::make_unique<win32::Win32Platform>(loop);
}

}  // namespace platform
