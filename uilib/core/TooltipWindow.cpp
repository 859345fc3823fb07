/*
 * Shows a control's tooltip as a drawn popup window. Show measures the wrapped text, sizes the
 * window for border and padding, and places it by the pointer within the screen through
 * PlacePopup. It returns early when the tip is already showing the same text at the same place.
 * Paint draws the background, the border and the text, and a left or right click hides the tip.
 */
#include "uilib/core/TooltipWindow.h"

#include "uilib/core/PopupPlacement.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

using namespace platform;

namespace {

constexpr int kBorder = 1;
constexpr int kPadX = 8;
constexpr int kPadY = 5;
constexpr uint32_t kTooltipBorder = 0xFF767676;
constexpr unsigned kTextStyle = DT_WORDBREAK | DT_NOPREFIX;

}  // namespace

CTooltipWindow::CTooltipWindow(WindowSystem& ws) : CDrawnWindow(ws) {}

void CTooltipWindow::Show(const CUiString& text, int x, int y) {
    if (text.IsEmpty()) {
        Hide();
        return;
    }
    WindowStyle style;
    style.overrideRedirect = true;
    style.topmost = true;
    style.skipTaskbar = true;
    style.kind = WindowKind::Tooltip;
    if (!EnsureCreated("", style)) return;
    // Inset is 9 per side, so text wraps at 400 - 18 = 382. Example: text measuring 100x16 gives a
    // 118x28 window, since 16 + 2 * 6 = 28.
    const int inset = kBorder + kPadX;
    SIZE textSize = MeasureText(text, kFontSmall, kMaxWidth - 2 * inset, kTextStyle);
    SIZE size{textSize.cx + 2 * inset, textSize.cy + 2 * (kBorder + kPadY)};
    Size screen = GetWindowSystem().ScreenSize();
    // The tip clears the arrow below the point, or ends just above it.
    RECT anchor{x, y - 2, x, y + kPointerHeight};
    RECT rc = PlacePopup(size, anchor, {0, 0, screen.cx, screen.cy}, PopupAlign::Left);
    // Repeated calls with the same text at the same place do nothing.
    if (IsVisible() && text == m_text && GetWindow().GetWindowRect() == rc) return;
    // The text is stored before ShowAt so that Paint draws the new one.
    m_text = text;
    ShowAt(rc, SW_SHOWNA);
}

void CTooltipWindow::Paint(HDC hdc, int width, int height) {
    RECT client{0, 0, width, height};
    CRenderUI::FillColor(hdc, client, drawn::kBackground);
    CRenderUI::DrawRect(hdc, client, kBorder, kTooltipBorder);
    // The same inset used to measure the text, so it wraps where it was measured.
    RECT text{kBorder + kPadX, kBorder + kPadY, width - kBorder - kPadX, height - kBorder - kPadY};
    CRenderUI::DrawPlainText(hdc, this, text, m_text.GetData(), drawn::kText, kFontSmall, kTextStyle);
}

LRESULT CTooltipWindow::OnMessage(uint32_t msg, WPARAM, LPARAM, bool& handled) {
    switch (msg) {
        // A click on the tip dismisses it, as the pointer was meant for
        // what lies below.
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            Hide();
            handled = true;
            return 0;
        default: return 0;
    }
}

}  // namespace UiLib
