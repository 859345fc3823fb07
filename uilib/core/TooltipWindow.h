#pragma once
// CTooltipWindow: the tooltip of the skinned windows' controls. A small
// window beside the mouse pointer that bypasses the window manager and never
// takes the focus, showing its text on one line, wrapped at about 400
// pixels when longer, inside a 1-pixel border.
#include "uilib/core/DrawnWindow.h"

namespace UiLib {

class CTooltipWindow : public CDrawnWindow {
public:
    static constexpr int kMaxWidth = 400;
    // Room left for the pointer's arrow between the point and the tip.
    static constexpr int kPointerHeight = 20;

    explicit CTooltipWindow(platform::WindowSystem& ws);

    // Shows `text` for the screen point (x, y), the pointer's position: below
    // it, or above it when there is no room below, and kept on screen. An
    // empty text hides the tooltip.
    void Show(const CUiString& text, int x, int y);
    using CDrawnWindow::Hide;
    const CUiString& GetText() const { return m_text; }

protected:
    void Paint(HDC hdc, int width, int height) override;
    LRESULT OnMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    CUiString m_text;
};

}  // namespace UiLib
