#pragma once
// One top-level X window behind the NativeWindow interface: EWMH hints for
// the window kinds, the back buffer presented with XPutImage (MIT-SHM),
// per-pixel alpha through the ARGB visual, regions and the alpha mask
// without a compositor through XShape, cursors, capture by pointer grab.
// Every call belongs to the UI thread, which owns the connection (see
// NativeWindow).
#include <memory>
#include <vector>

#include "platform/WindowBase.h"
#include "platform/x11/X11PixelBuffer.h"

namespace platform {

class X11WindowSystem;

class X11Window : public WindowBase {
public:
    X11Window(X11WindowSystem& ws, IMessageHandler* handler);
    ~X11Window() override;

    bool Create(const std::string& titleUtf8, const WindowStyle& style, const Rect& rect, WindowId owner = 0) override;
    void Destroy() override;

    bool ShowWindow(int cmd) override;
    bool SetWindowPos(int insertAfter, int x, int y, int cx, int cy, unsigned flags) override;
    void SetTitle(const std::string& titleUtf8) override;
    // XSetInputFocus; activation through the window manager when one runs.
    void SetFocus() override;

    PixelBuffer& BackBuffer() override;
    // Layered windows show the buffer's alpha through a compositor, or
    // through an XShape mask taken from the alpha channel when none runs.
    void Present(const Rect& rect) override;
    void SetRegion(const std::vector<Rect>& rects) override;
    void SetCursor(CursorKind kind) override;
    void SetCapture() override;
    void ReleaseCapture() override;

    // Used by X11WindowSystem.
    // serial: the event's request serial; older than our last geometry
    // request means a newer request is still on its way and the event is stale.
    void OnConfigured(const Rect& windowRect, unsigned long serial);
    void OnWmState(bool iconic, bool zoomed);
    void OnMapped(bool mapped);
    void OnExposed(const Rect& rect);

protected:
    void StartMoveResize(LRESULT hitTest, Point at) override;

private:
    void ApplyNetState();
    void SendNetState(bool add, unsigned long atom1, unsigned long atom2 = 0);
    X11PixelBuffer::Alpha ScreenAlpha() const;
    void UpdateAlphaShape();
    void ApplyShape();
    void Maximize(bool on);

    X11WindowSystem& xws_;
    WindowId owner_ = 0;
    void* gc_ = nullptr;
    unsigned long lastGeometrySerial_ = 0;  // under stateLock_
    bool bufferValid_ = false;
    std::unique_ptr<X11PixelBuffer> buffer_;
    std::vector<Rect> region_;
    std::vector<Rect> alphaShape_;
    bool alphaShapeActive_ = false;
    int cursor_ = -1;
};

}  // namespace platform
