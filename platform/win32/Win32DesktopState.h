#pragma once
// What the program needs to know of the Windows desktop. The full-screen
// answer is kept up to date by window events (the foreground window changes,
// or it moves or changes size), not asked on a timer: a window of the
// foreground's monitor that covers that whole monitor is full screen, except
// the desktop itself (the desktop window, the shell's, "WorkerW"). The lock is
// asked by trying to switch to the "Default" desktop, which fails while the
// logon is locked or the secure desktop is up. Idle time is GetLastInputInfo's.
#include "platform/DesktopState.h"

#include <atomic>
#include <functional>

struct HWINEVENTHOOK__;

namespace platform::win32 {

class Win32DesktopState : public IDesktopState {
public:
    // Events arrive through the message loop of the thread that makes it.
    Win32DesktopState();
    ~Win32DesktopState() override;
    Win32DesktopState(const Win32DesktopState&) = delete;
    Win32DesktopState& operator=(const Win32DesktopState&) = delete;

    uint32_t IdleMs() override;
    bool IsForegroundFullScreen() const override { return fullScreen_; }
    void OnFullScreenChanged(std::function<void()> changed) override { changed_ = std::move(changed); }
    int IsDesktopLocked() override;

    // Evaluates the foreground window now and tells a change.
    void Reevaluate();
    // Another window is in front than at the last evaluation.
    bool ForegroundChanged() const;

private:
    std::atomic<bool> fullScreen_{false};
    std::function<void()> changed_;
    HWINEVENTHOOK__* foregroundHook_ = nullptr;
    HWINEVENTHOOK__* focusHook_ = nullptr;
    HWINEVENTHOOK__* locationHook_ = nullptr;
    int lastLocked_ = 0;
    void* foreground_ = nullptr;  // the window evaluated last
};

// The full-screen test of one window (exposed for tests).
bool CoversItsMonitor(void* hwnd);

}  // namespace platform::win32
