#pragma once
// Window handles for the Win32 back-ends: the platform's window id of an
// HWND and back (window handles are 32-bit values on 64-bit Windows too,
// sign-extended to pointer size), an owner that destroys its window, and
// the registration of a window class.
#include "platform/win32/WinApi.h"

#include <cstdint>

#include "platform/Messages.h"

namespace platform::win32 {

inline WindowId IdOf(HWND h) { return static_cast<WindowId>(reinterpret_cast<uintptr_t>(h) & 0xFFFFFFFFu); }
inline HWND HwndOf(WindowId id) { return reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(id))); }

// A window destroyed with its owner (on the thread that made it).
class OwnedWindow {
public:
    OwnedWindow() = default;
    explicit OwnedWindow(HWND h) : hwnd_(h) {}
    ~OwnedWindow() { reset(); }
    OwnedWindow(const OwnedWindow&) = delete;
    OwnedWindow& operator=(const OwnedWindow&) = delete;
    HWND get() const { return hwnd_; }
    explicit operator bool() const { return hwnd_ != nullptr; }
    void reset(HWND h = nullptr) {
        if (hwnd_) DestroyWindow(hwnd_);
        hwnd_ = h;
    }

private:
    HWND hwnd_ = nullptr;
};

// Registers a window class of this module unless it exists already. The
// class stays for the life of the process (every window of its kind shares
// it; Windows drops it at exit). False when it cannot be registered.
bool EnsureWindowClass(const wchar_t* name, WNDPROC proc, UINT style = 0);

}  // namespace platform::win32
