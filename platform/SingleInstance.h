#pragma once
// One running Tavolen per user: an flock on a file in the runtime folder
// (released by the kernel when the process dies, so a crash never blocks the
// next start), and a small shared-memory record through which a second start
// finds the first one's settings window.
#include <cstdint>
#include <string>

namespace platform {

class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock; false when another one does
    // (or the lock file cannot be opened, which is treated the same way only
    // when another holder is certain: see AlreadyRunning()).
    bool Acquire();
    bool AlreadyRunning() const { return alreadyRunning_; }

private:
    int fd_ = -1;
    bool alreadyRunning_ = false;
};

// Path of the lock file.
std::string InstanceLockPath();

// Creates the shared record and stores the settings window's id in it; false
// on failure (then a later second start finds nothing and just exits).
bool PublishInstanceWindow(uint32_t windowId);
// The window id published by the running instance, 0 when there is none.
uint32_t FindRunningInstance();
// Name of the shared-memory object for this user.
std::string InstanceShareName();

}  // namespace platform
