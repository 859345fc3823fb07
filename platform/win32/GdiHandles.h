#pragma once
// Owners of USER and GDI handles for the Win32 back-ends: each frees its
// handle with the call that handle kind needs.
#include "platform/win32/WinApi.h"

#include <utility>

namespace platform::win32 {

template <typename Handle, typename Free>
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(Handle h) : h_(h) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.h_, nullptr));
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    Handle get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void reset(Handle h = nullptr) {
        if (h_) Free{}(h_);
        h_ = h;
    }
    // Gives the handle up (to a call that takes it over).
    Handle release() { return std::exchange(h_, nullptr); }

private:
    Handle h_ = nullptr;
};

struct FreeGdiObject {
    void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct FreeIcon {
    void operator()(HICON h) const { DestroyIcon(h); }
};
struct FreeMenu {
    void operator()(HMENU h) const { DestroyMenu(h); }
};
struct FreeMemoryDc {
    void operator()(HDC h) const { DeleteDC(h); }
};

using OwnedBitmap = OwnedHandle<HBITMAP, FreeGdiObject>;
using OwnedRegion = OwnedHandle<HRGN, FreeGdiObject>;
using OwnedIcon = OwnedHandle<HICON, FreeIcon>;
using OwnedMenu = OwnedHandle<HMENU, FreeMenu>;
using OwnedMemoryDc = OwnedHandle<HDC, FreeMemoryDc>;

// A window's device context, released when it goes.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// A top-down 32-bit DIB section: B,G,R,A bytes, rows `width` pixels apart.
// Null bits when it cannot be made.
OwnedBitmap MakeDibSection(int width, int height, void** bits);

}  // namespace platform::win32
