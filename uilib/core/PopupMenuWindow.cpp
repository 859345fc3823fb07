/*
 * Draws and drives the popup menu on a CDrawnWindow. Open measures the labels to size the window,
 * places it on the screen with PlacePopup, then takes the pointer capture and the focus. OnMessage
 * turns mouse, key, focus and capture messages into a highlighted row (m_hot) or a closing answer
 * through CloseWithAnswer. ItemRect is the one row geometry shared by hit testing, invalidation
 * and Paint, and it depends on m_width set in Open.
 */
#include "uilib/core/PopupMenuWindow.h"

#include <algorithm>

#include "uilib/render/RenderUI.h"

namespace UiLib {

using namespace platform;

namespace {

constexpr int kBorder = 1;
constexpr int kInsetY = 4;  // above the first and below the last item
constexpr int kItemHeight = 30;
constexpr int kPadLeft = 20;
constexpr int kPadRight = 32;
constexpr int kMinWidth = 120;
constexpr unsigned kLabelStyle = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

}  // namespace

CPopupMenuWindow::CPopupMenuWindow(WindowSystem& ws) : CDrawnWindow(ws) {}

bool CPopupMenuWindow::Open(std::vector<Item> items, int x, int y, PopupAlign align, ResultCallback done) {
    // Dismissing comes before the empty check, so an open menu answers kNone even when the new
    // item list is refused.
    Dismiss();
    if (items.empty()) return false;
    WindowStyle style;
    style.overrideRedirect = true;
    style.topmost = true;
    style.skipTaskbar = true;
    style.kind = WindowKind::PopupMenu;
    if (!EnsureCreated("", style)) return false;

    m_items = std::move(items);
    m_labels.clear();
    int widest = 0;
    for (const Item& item : m_items) {
        // Labels are converted once here for Paint, and each is measured on a single line to find
        // the widest.
        m_labels.push_back(CUiString::FromUtf8(item.label));
        widest = std::max(widest, MeasureText(m_labels.back(), kFontBody, 0, kLabelStyle).cx);
    }
    Size screen = GetWindowSystem().ScreenSize();
    // Width example: a widest label of 200 gives 200 + 20 + 32 + 2 = 254, never below 120 nor
    // wider than the screen; three items give a height of 2 * 5 + 90 = 100.
    m_width = std::min(std::max(kMinWidth, widest + kPadLeft + kPadRight + 2 * kBorder), screen.cx);
    SIZE size{m_width, 2 * (kBorder + kInsetY) + kItemHeight * static_cast<int>(m_items.size())};
    // The anchor is a zero-size rectangle at the point, and the allowed area is the whole screen.
    RECT rc = PlacePopup(size, {x, y, x, y}, {0, 0, screen.cx, screen.cy}, align);

    m_hot = -1;
    // Cleared so that only a focus gained after this opening can close the menu on WM_KILLFOCUS.
    m_focused = false;
    OpenForAnswer(std::move(done));
    ShowAt(rc, SW_SHOWNA);
    GetWindow().SetCapture();
    GetWindow().SetFocus();
    return true;
}

void CPopupMenuWindow::Dismiss() { CloseWithAnswer(kNone); }

RECT CPopupMenuWindow::ItemRect(int index) const {
    int top = kBorder + kInsetY + index * kItemHeight;
    // Rows start 5 pixels down and sit inside the border, e.g. index 2 spans y 65 to 95.
    return {kBorder, top, m_width - kBorder, top + kItemHeight};
}

int CPopupMenuWindow::ItemAt(POINT pt) const {
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (ItemRect(i).Contains(pt)) return i;
    return -1;
}

void CPopupMenuWindow::SetHot(int index) {
    if (index == m_hot) return;
    if (m_hot >= 0) {
        RECT old = ItemRect(m_hot);
        Invalidate(&old);
    }
    m_hot = index;
    if (m_hot >= 0) {
        RECT now = ItemRect(m_hot);
        Invalidate(&now);
    }
}

void CPopupMenuWindow::OnKey(WPARAM key) {
    const int count = static_cast<int>(m_items.size());
    switch (key) {
        // With no row highlighted, Down starts at the first row and Up at the last; otherwise both
        // wrap modulo the item count.
        case VK_DOWN: SetHot(m_hot < 0 ? 0 : (m_hot + 1) % count); break;
        case VK_UP: SetHot(m_hot < 0 ? count - 1 : (m_hot + count - 1) % count); break;
        case VK_RETURN:
        case VK_SPACE:
            // Enter or Space with nothing highlighted leaves the menu open.
            if (m_hot >= 0) CloseWithAnswer(m_items[static_cast<size_t>(m_hot)].id);
            break;
        case VK_ESCAPE: CloseWithAnswer(kNone); break;
        default: break;
    }
}

LRESULT CPopupMenuWindow::OnMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    const POINT pt{GetXLParam(lParam), GetYLParam(lParam)};
    switch (msg) {
        case WM_MOUSEMOVE:
            if (IsOpen()) SetHot(ItemAt(pt));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // The pointer is ours: presses arrive wherever they are.
            if (IsOpen() && !GetWindow().GetClientRect().Contains(pt)) CloseWithAnswer(kNone);
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            // A release off the items (the one of the click that opened
            // the menu, say) changes nothing.
            const int item = ItemAt(pt);
            if (IsOpen() && item >= 0) CloseWithAnswer(m_items[static_cast<size_t>(item)].id);
            return 0;
        }
        case WM_KEYDOWN:
            if (IsOpen()) OnKey(wParam);
            return 0;
        case WM_SETFOCUS: m_focused = IsOpen(); return 0;
        // Only a focus this opening received counts: the loss may still be
        // the one of a menu closed just before.
        case WM_KILLFOCUS:
            if (m_focused) CloseWithAnswer(kNone);
            return 0;
        case WM_CAPTURECHANGED:
            // Capture taken by any window other than this one closes the menu.
            if (static_cast<WindowId>(lParam) != GetWindow().Id()) CloseWithAnswer(kNone);
            return 0;
        default: handled = false; return 0;
    }
}

void CPopupMenuWindow::Paint(HDC hdc, int width, int height) {
    RECT client{0, 0, width, height};
    CRenderUI::FillColor(hdc, client, drawn::kBackground);
    CRenderUI::DrawRect(hdc, client, kBorder, drawn::kBorder);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        RECT row = ItemRect(i);
        const bool hot = i == m_hot;
        if (hot) CRenderUI::FillColor(hdc, row, drawn::kAccent);
        // The row is already inset by the border, so subtracting it keeps the label 20 pixels from
        // the outer left edge and 32 from the right.
        RECT label{row.left + kPadLeft - kBorder, row.top, row.right - kPadRight + kBorder, row.bottom};
        CRenderUI::DrawPlainText(hdc, this, label, m_labels[static_cast<size_t>(i)].GetData(),
                                 hot ? drawn::kAccentText : drawn::kText, kFontBody, kLabelStyle);
    }
}

}  // namespace UiLib
