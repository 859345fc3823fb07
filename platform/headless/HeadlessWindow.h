#pragma once
// A window without a display: its geometry and show state live in memory,
// it paints into its PixelBuffer through the same WM_PAINT / BackBuffer /
// Present path as a real window, and it gets its input from
// HeadlessWindowSystem's injection calls. What a test may want to check
// (what was presented, the region, the cursor, the title) is readable.
#include <string>
#include <vector>

#include "platform/WindowBase.h"

namespace platform {

class HeadlessWindowSystem;

class HeadlessWindow : public WindowBase {
public:
    HeadlessWindow(HeadlessWindowSystem& ws, IMessageHandler* handler);
    ~HeadlessWindow() override;

    bool Create(const std::string& titleUtf8, const WindowStyle& style, const Rect& rect, WindowId owner = 0) override;
    void Destroy() override;

    bool ShowWindow(int cmd) override;
    bool SetWindowPos(int insertAfter, int x, int y, int cx, int cy, unsigned flags) override;
    void SetTitle(const std::string& titleUtf8) override { title_ = titleUtf8; }
    void SetFocus() override;

    PixelBuffer& BackBuffer() override;
    void Present(const Rect& rect) override;
    void SetRegion(const std::vector<Rect>& rects) override { region_ = rects; }
    void SetCursor(CursorKind kind) override { cursor_ = kind; }
    void SetCapture() override;
    void ReleaseCapture() override;

    const std::string& Title() const { return title_; }
    const std::vector<Rect>& Region() const { return region_; }
    CursorKind Cursor() const { return cursor_; }
    // How many times the window presented, and the union of what it did.
    int Presents() const { return presents_; }
    Rect PresentedArea() const { return presented_; }
    bool IsTopmost() const;

protected:
    // A caption press moves the window with the pointer until the release.
    void StartMoveResize(LRESULT hitTest, Point at) override;

private:
    HeadlessWindowSystem& hws_;
    std::string title_;
    std::unique_ptr<PixelBuffer> buffer_;
    std::vector<Rect> region_;
    CursorKind cursor_ = CursorKind::Arrow;
    int presents_ = 0;
    Rect presented_;
};

}  // namespace platform
