#pragma once
// One top-level window of class "Orvex" behind the NativeWindow interface:
// a frameless popup. Layered windows show the back buffer with its alpha
// through UpdateLayeredWindow, others get it by BitBlt; a window that skips
// the taskbar is a tool window; presses on what the hit test calls caption
// or border are dragged by the system's own move loop. Native messages
// become the platform's (OnNative): the same messages, in client or screen
// coordinates as on Windows, that the X11 back-end gives for the same input.
// Every call belongs to the UI thread (see NativeWindow).
#include "platform/win32/WinApi.h"

#include <memory>
#include <vector>

#include "platform/WindowBase.h"
#include "platform/win32/Win32PixelBuffer.h"

namespace platform {

class Win32WindowSystem;

class Win32Window : public WindowBase {
public:
    Win32Window(Win32WindowSystem& ws, IMessageHandler* handler);
    ~Win32Window() override;

    bool Create(const std::string& titleUtf8, const WindowStyle& style, const Rect& rect, WindowId owner = 0) override;
    void Destroy() override;

    bool ShowWindow(int cmd) override;
    bool SetWindowPos(int insertAfter, int x, int y, int cx, int cy, unsigned flags) override;
    void SetTitle(const std::string& titleUtf8) override;
    void SetFocus() override;
    // Keyboard and system-command messages the window object leaves get the
    // system's defaults (Alt+F4 closes through WM_SYSCOMMAND); the rest as
    // on every back-end.
    LRESULT DefWindowProc(uint32_t msg, WPARAM wParam, LPARAM lParam) override;

    PixelBuffer& BackBuffer() override;
    void Present(const Rect& rect) override;
    void SetRegion(const std::vector<Rect>& rects) override;
    void SetCursor(CursorKind kind) override;
    void SetCapture() override;
    void ReleaseCapture() override;

    HWND Handle() const { return hwnd_; }

    // The window procedure of class "Orvex".
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    void StartMoveResize(LRESULT hitTest, Point at) override;

private:
    LRESULT OnNative(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnClientMouse(uint32_t msg, WPARAM wParam, LPARAM lParam);
    void OnNonClientButton(uint32_t msg, LPARAM screenPoint);
    void OnPositionChanged();
    void OnNativePaint();
    void OnNativeSize(WPARAM kind);
    // The native window went without Destroy() (with its owner).
    void Teardown();
    void ApplyCursor() const;

    Win32WindowSystem& wws_;
    HWND hwnd_ = nullptr;
    std::unique_ptr<win32::Win32PixelBuffer> buffer_;
    bool bufferValid_ = false;
    std::vector<Rect> region_;
    CursorKind cursor_ = CursorKind::Arrow;
    // TrackMouseEvent armed for the pointer's leaving the client area.
    bool leaveArmed_ = false;
};

}  // namespace platform
