#pragma once
// Whether the user's session is locked, asked over D-Bus: logind's
// LockedHint for this session on the system bus, else the screen saver's
// GetActive on the session bus. When nothing answers, the last answer stands
// (0 before any answer).
#include <functional>
#include <memory>
#include <string>

namespace platform {

class SessionLock {
public:
    // Empty addresses mean the buses of the environment.
    explicit SessionLock(const std::string& systemBusAddress = std::string(),
                         const std::string& sessionBusAddress = std::string());
    ~SessionLock();
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    // 1 = locked, 0 = not locked. Once watched, the kept answer: nothing is
    // asked.
    int IsDesktopLocked();

    // Lock changes as events, so that nobody has to ask on a timer: a thread
    // of the lock's own keeps the answer from logind's PropertiesChanged and
    // the screen saver's ActiveChanged, and calls `changed` (on that thread)
    // with every new answer. A bus that cannot be reached is tried again
    // every five minutes. Call it once.
    void Watch(std::function<void(int locked)> changed);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
