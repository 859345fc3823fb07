#pragma once
// Whether the user's session is locked, asked over D-Bus: logind's
// LockedHint for this session on the system bus, else the screen saver's
// GetActive on the session bus. When nothing answers, the last answer stands
// (0 before any answer).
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

    // 1 = locked, 0 = not locked.
    int IsDesktopLocked();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
