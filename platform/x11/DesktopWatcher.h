#pragma once
// Answers two questions about the user's desktop on a connection of its own:
// is a full-screen window in front (kept up to date from X events on the
// active window, so asking costs nothing), and how long since the last
// keyboard or mouse input (asked through the XScreenSaver extension, or told
// when it crosses a threshold through X Sync alarms).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class DesktopWatcher {
public:
    explicit DesktopWatcher(const std::string& displayName = std::string());
    ~DesktopWatcher();
    DesktopWatcher(const DesktopWatcher&) = delete;
    DesktopWatcher& operator=(const DesktopWatcher&) = delete;

    bool Ok() const;
    // The connection's descriptor; call ProcessEvents() when it is readable.
    int EventFd() const;
    // Reads pending events, re-evaluates the answer when the active window,
    // its frame geometry or the screen changed, and runs the idle watches'
    // handlers. Loop thread only.
    void ProcessEvents();
    // Whether events already wait in this side's queue, where the descriptor
    // no longer shows them (a query read them with its reply): then call
    // ProcessEvents() without waiting for the descriptor.
    bool EventsQueued() const;
    // The last evaluated answer; safe from any thread.
    bool IsForegroundFullScreen() const { return fullScreen_.load(); }
    // Milliseconds since the last user input, 0 when the extension is missing.
    // Loop thread only.
    uint32_t IdleMs();
    // "Idle for thresholdMs" / "active again" from ProcessEvents(); see
    // IDesktopState::WatchIdle. 0 when the server lacks X Sync's IDLETIME.
    uint32_t WatchIdle(uint32_t thresholdMs, std::function<void(bool idle)> changed);
    void UnwatchIdle(uint32_t id);
    // The "idle" reports of watches added while the user already was idle;
    // call from the loop after WatchIdle().
    void DeliverPendingIdle();

private:
    void Evaluate();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<bool> fullScreen_{false};
};

}  // namespace platform
