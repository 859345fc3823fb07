#pragma once
// One running Tavolen per logon on Windows: a named mutex says whether one
// runs, and a 4-byte named shared section ("OrvexShareMap") holds the handle
// of its settings window, to which a second start sends message 2029 before
// it ends. Windows removes both with the last handle, so a crashed instance
// leaves nothing behind.
#include <cstdint>

namespace platform::win32 {

class InstanceHandOver {
public:
    static constexpr const wchar_t* kMutexName = L"{0080555556-8E73-56d9-AB9A-45B44616e3}";
    static constexpr const wchar_t* kSectionName = L"OrvexShareMap";
    // Sent to the running instance's settings window: bring it up.
    static constexpr unsigned kActivateInstanceMessage = 2029;

    enum class Result { Acquired, HeldByAnother, Failed };

    // Tests give names of their own.
    explicit InstanceHandOver(const wchar_t* mutexName = kMutexName, const wchar_t* sectionName = kSectionName);
    ~InstanceHandOver();
    InstanceHandOver(const InstanceHandOver&) = delete;
    InstanceHandOver& operator=(const InstanceHandOver&) = delete;

    // Creates the named mutex; HeldByAnother when it existed already.
    Result Acquire();
    // While this process is the instance: creates and maps the section and
    // stores `window` in it, for as long as this object lives.
    bool PublishInstanceWindow(uint32_t window);
    // Another process's published window, or 0 when none is published.
    uint32_t FindRunningInstance() const;

private:
    const wchar_t* mutexName_;
    const wchar_t* sectionName_;
    void* mutex_ = nullptr;
    void* section_ = nullptr;
    void* view_ = nullptr;
};

}  // namespace platform::win32
