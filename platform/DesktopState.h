#pragma once
// What the program needs to know of the user's desktop: how long since the
// last keyboard or mouse input, whether a full-screen window is in front,
// and whether the session is locked.
#include <cstdint>
#include <functional>

namespace platform {

class IDesktopState {
public:
    virtual ~IDesktopState() = default;
    // Milliseconds since the last user input; 0 when the platform cannot tell.
    // UI thread only.
    virtual uint32_t IdleMs() = 0;
    // The last evaluated answer; safe from any thread.
    virtual bool IsForegroundFullScreen() const = 0;
    // Runs on the UI thread whenever the full-screen answer changes.
    virtual void OnFullScreenChanged(std::function<void()> changed) = 0;
    // 1 = locked, 0 = not locked (or nobody answers).
    virtual int IsDesktopLocked() = 0;
};

}  // namespace platform
