/*
 * Keeps one instance per session. Acquire creates the named mutex, and only a process holding it
 * may publish a window handle in the named 4-byte section, which a later start reads with
 * FindRunningInstance. The handles and view stay open for the object's lifetime.
 */
#include "platform/win32/InstanceHandOver.h"

#include <windows.h>

#include <cstring>

namespace platform::win32 {

InstanceHandOver::InstanceHandOver(const wchar_t* mutexName, const wchar_t* sectionName)
    : mutexName_(mutexName), sectionName_(sectionName) {}

InstanceHandOver::~InstanceHandOver() {
    if (view_) UnmapViewOfFile(view_);
    if (section_) CloseHandle(section_);
    if (mutex_) CloseHandle(mutex_);
}

InstanceHandOver::Result InstanceHandOver::Acquire() {
    // A repeated call keeps the mutex already held.
    if (mutex_) return Result::Acquired;
    HANDLE m = CreateMutexW(nullptr, FALSE, mutexName_);
    if (!m) return Result::Failed;
    // CreateMutexW also opens an existing mutex, so only the last error tells the two cases apart.
    // The handle is closed here, leaving this process no reference to it.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(m);
        return Result::HeldByAnother;
    }
    mutex_ = m;
    return Result::Acquired;
}

bool InstanceHandOver::PublishInstanceWindow(uint32_t window) {
    if (!mutex_) return false;
    // The section is created and mapped only once, and later calls just overwrite its 4 bytes.
    if (!section_) {
        HANDLE s = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(uint32_t), sectionName_);
        if (!s) return false;
        void* v = MapViewOfFile(s, FILE_MAP_WRITE, 0, 0, sizeof(uint32_t));
        if (!v) {
            CloseHandle(s);
            return false;
        }
        section_ = s;
        view_ = v;
    }
    std::memcpy(view_, &window, sizeof window);
    return true;
}

uint32_t InstanceHandOver::FindRunningInstance() const {
    HANDLE s = OpenFileMappingW(FILE_MAP_READ, FALSE, sectionName_);
    if (!s) return 0;
    uint32_t window = 0;
    // A section that opens but cannot be mapped reads as 0.
    if (const void* v = MapViewOfFile(s, FILE_MAP_READ, 0, 0, sizeof window)) {
        std::memcpy(&window, v, sizeof window);
        UnmapViewOfFile(v);
    }
    CloseHandle(s);
    return window;
}

}  // namespace platform::win32
