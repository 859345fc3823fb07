// One running Tavolen per logon on Windows, on top of the named mutex and
// the "OrvexShareMap" section of InstanceHandOver.
#include "platform/SingleInstance.h"

#include "platform/win32/RegistryStore.h"

#include <windows.h>

namespace platform {

std::string InstanceLockPath() { return win32::Utf8FromWide(win32::InstanceHandOver::kMutexName); }

SingleInstance::Result SingleInstance::Acquire() {
    if (held_) return Result::Acquired;
    switch (handOver_.Acquire()) {
        case win32::InstanceHandOver::Result::Acquired:
            held_ = true;
            return Result::Acquired;
        case win32::InstanceHandOver::Result::HeldByAnother:
            return Result::HeldByAnother;
        case win32::InstanceHandOver::Result::Failed:
            break;
    }
    // A mutex of that name that this user may not open (another user's in
    // this session) is as unsafe to ignore as a lock file of someone else.
    const DWORD error = GetLastError();
    why_ = "the mutex " + InstanceLockPath() + " cannot be made (error " + std::to_string(error) + ")";
    return Result::Refused;
}

bool SingleInstance::PublishInstanceWindow(const InstanceRecord& record) {
    return held_ && handOver_.PublishInstanceWindow(record.window);
}

// A window of 0 is no window: a second start finds nothing and waits for
// the lock to come free.
bool SingleInstance::Withdraw() { return held_ && handOver_.PublishInstanceWindow(0); }

std::optional<InstanceRecord> SingleInstance::FindRunningInstance() const {
    if (held_) return std::nullopt;
    const uint32_t window = handOver_.FindRunningInstance();
    if (window == 0) return std::nullopt;
    return InstanceRecord{window, std::string()};
}

}  // namespace platform
