#pragma once
// What the program needs to know of the user's desktop: how long since the
// last keyboard or mouse input (asked, or told as it happens), whether a
// full-screen window is in front, and whether the session is locked.
#include <cstdint>
#include <functional>

namespace platform {

class IDesktopState {
public:
    virtual ~IDesktopState() = default;
    // Milliseconds since the last user input; 0 when the platform cannot tell.
    // UI thread only.
    virtual uint32_t IdleMs() = 0;
    // Idle time as events, so that nothing has to ask IdleMs() on a timer:
    // changed(true) once no input came for `thresholdMs` (at once when that
    // is already so), then changed(false) at the next input, and so on
    // alternately, on the UI thread. Several watches may run at once. Returns
    // the watch's id for UnwatchIdle(); 0 when the platform cannot tell, and
    // the caller keeps asking IdleMs(). UI thread only.
    virtual uint32_t WatchIdle(uint32_t /*thresholdMs*/, std::function<void(bool idle)> /*changed*/) { return 0; }
    virtual void UnwatchIdle(uint32_t /*id*/) {}
    // The last evaluated answer; safe from any thread.
    virtual bool IsForegroundFullScreen() const = 0;
    // Runs on the UI thread whenever the full-screen answer changes.
    virtual void OnFullScreenChanged(std::function<void()> changed) = 0;
    // 1 = locked, 0 = not locked (or nobody answers).
    virtual int IsDesktopLocked() = 0;
    // Lock changes as events, so that nothing has to ask on a timer:
    // changed(locked) on the UI thread whenever the answer changes, and
    // IsDesktopLocked() gives the latest answer. False when the platform
    // cannot tell changes; the caller then keeps asking. Once, UI thread.
    virtual bool WatchLock(std::function<void(bool locked)> /*changed*/) { return false; }
};

}  // namespace platform
