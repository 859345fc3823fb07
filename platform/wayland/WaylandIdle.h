#pragma once
// "Idle for N ms" and "active again" from the compositor, through the
// ext-idle-notify protocol, on a connection of its own that the UI loop
// watches. The compositor keeps the timers: a watch costs nothing until the
// user stops or starts again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct WaylandIdleState;

class WaylandIdle {
public:
    // Connects to `displayName` (empty: $WAYLAND_DISPLAY; a name or an
    // absolute socket path) and looks for the idle notifier and a seat.
    explicit WaylandIdle(const std::string& displayName = std::string());
    ~WaylandIdle();
    WaylandIdle(const WaylandIdle&) = delete;
    WaylandIdle& operator=(const WaylandIdle&) = delete;

    // Connected, and the compositor offers idle notifications and a seat.
    bool Ok() const;

    // Reports alternate, starting with `changed(true)` once the user has
    // been idle for `thresholdMs`, then `changed(false)` at the next input,
    // and so on. Returns the watch's id, 0 when !Ok().
    uint32_t Add(uint32_t thresholdMs, std::function<void(bool idle)> changed);
    void Remove(uint32_t id);
    // Milliseconds since the last input, as far as the watches tell: the
    // threshold of a watch that reported idle plus the time since; 0 while
    // every watch sees the user active (below the smallest threshold the
    // compositor tells nothing).
    uint32_t IdleMs() const;

    // The connection's descriptor, for the UI loop to watch.
    int EventFd() const;
    // Handles what the compositor sent and calls the watches' callbacks.
    // False once the connection is lost (the caller stops watching).
    bool ProcessEvents();

private:
    std::unique_ptr<WaylandIdleState> impl_;
};

}  // namespace platform
