#pragma once
// Answers two questions about the user's desktop on a connection of its own:
// is a full-screen window in front (kept up to date from X events on the
// active window, so asking costs nothing), and how long since the last
// keyboard or mouse input (XScreenSaver extension).
#include <atomic>
#include <cstdint>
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
    // Reads pending events and re-evaluates the answer when the active window,
    // its frame geometry or the screen changed. Loop thread only.
    void ProcessEvents();
    // The last evaluated answer; safe from any thread.
    bool IsForegroundFullScreen() const { return fullScreen_.load(); }
    // Milliseconds since the last user input, 0 when the extension is missing.
    // Loop thread only.
    uint32_t IdleMs();

private:
    void Evaluate();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<bool> fullScreen_{false};
};

}  // namespace platform
