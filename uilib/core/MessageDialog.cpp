/*
 * Builds, sizes, draws and runs the message box on top of CDrawnWindow. Show resets the
 * per-showing state, sizes the dialog through Layout and centres it in the work area, then hands
 * the callback to OpenForAnswer. Keys, clicks, Escape and closing the window end it through
 * CloseWithAnswer, and RunModal wraps Show in a nested loop that waits for that answer. Layout
 * fixes m_size and m_rcText, which ButtonRect, hit testing and Paint all read, so it must run for
 * the current buttons before any of them.
 */
#include "uilib/core/MessageDialog.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "i18n/Translate.h"
#include "uilib/core/UiTranslate.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

using namespace platform;

namespace {

constexpr int kBorder = 1;
constexpr int kTitleHeight = 32;
constexpr int kCaptionPadX = 12;
constexpr int kTextPadX = 24;
constexpr int kTextPadY = 20;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 12;
constexpr int kButtonMargin = 16;  // right of and below the button row
constexpr int kMinWidth = 320;
constexpr int kMaxWidth = 480;
constexpr unsigned kTextStyle = DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS;
// Measured without the ellipsis, which would keep every paragraph to one line.
constexpr unsigned kMeasureStyle = DT_WORDBREAK | DT_NOPREFIX;
constexpr unsigned kLineStyle = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

}  // namespace

CMessageDialog::CMessageDialog(WindowSystem& ws) : CDrawnWindow(ws) {}

bool CMessageDialog::Show(const CUiString& caption, const CUiString& text, MessageButtons buttons,
                          ResultCallback done) {
    // A dialog still open gets its Escape answer here, before the fields below are overwritten for
    // the new showing.
    Cancel();
    WindowStyle style;
    style.topmost = true;
    style.skipTaskbar = true;
    style.kind = WindowKind::Dialog;
    if (!EnsureCreated(caption.ToUtf8(), style)) return false;
    GetWindow().SetTitle(caption.ToUtf8());
    m_caption = caption;
    m_text = text;
    if (buttons == MessageButtons::YesNo)
        m_buttons = {{TranslateText(N_("是")), IDYES}, {TranslateText(N_("否")), IDNO}};
    else
        m_buttons = {{TranslateText(N_("确定")), IDOK}};
    // Focus starts on the first button, the default one; -1 means no button is hovered or pressed.
    m_focus = 0;
    m_hover = -1;
    m_pressed = -1;
    m_shift = false;

    const RECT work = GetWindowSystem().WorkArea();
    // Layout must run before ShowAt and before any button geometry is used, since it sets m_size
    // and m_rcText.
    m_size = Layout(work);
    // Centred in the work area, e.g. a 0..1920 by 0..1040 area and a 400 by 200 dialog give x =
    // 760, y = 420.
    const int x = work.left + (work.Width() - m_size.cx) / 2;
    const int y = work.top + std::max(0, (work.Height() - m_size.cy) / 2);
    OpenForAnswer(std::move(done));
    ShowAt({x, y, x + m_size.cx, y + m_size.cy}, SW_SHOW);
    GetWindow().SetFocus();
    return true;
}

int CMessageDialog::RunModal(const CUiString& caption, const CUiString& text, MessageButtons buttons) {
    EventLoop& loop = GetWindowSystem().Loop();
    // Shared with the callback, which may outlive this call when the loop
    // quits first.
    auto answer = std::make_shared<std::optional<int>>();
    bool shown = Show(caption, text, buttons, [answer, &loop](int a) {
        *answer = a;
        // The pass that delivered the answer must not block in poll().
        loop.Post({});
    });
    if (!shown) return 0;
    // RunUntil returns once the answer is set or when the loop is told to quit; the check below
    // tells these two apart.
    loop.RunUntil([&] { return answer->has_value(); });
    if (answer->has_value()) return **answer;
    // The loop quit with the dialog still open: DropAnswer is called first, then Cancel closes the
    // window with the Escape answer, and 0 is returned.
    DropAnswer();
    Cancel();
    return 0;
}

void CMessageDialog::Cancel() {
    // Only an open dialog is closed, so Cancel before Show or a second Cancel does nothing.
    if (IsOpen()) CloseWithAnswer(EscapeAnswer());
}

// Width from the longer of the text and the caption, within bounds; the
// text then wraps at that width, and a text taller than the work area is
// cut with an ellipsis.
SIZE CMessageDialog::Layout(const RECT& work) {
    // Total width of the button row: 88 for one button, 2 * 100 - 12 = 188 for two.
    const int buttonsWidth = static_cast<int>(m_buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    const int maxWidth = std::min(kMaxWidth, work.Width());
    // The text is first wrapped at the widest allowed text width, e.g. 480 - 48 = 432 on a wide
    // screen, so short texts give a narrow dialog.
    int width = MeasureText(m_text, kFontBody, maxWidth - 2 * kTextPadX, kMeasureStyle).cx + 2 * kTextPadX;
    width = std::max(width, MeasureText(m_caption, kFontBody, 0, kLineStyle).cx + 2 * kCaptionPadX);
    width = std::max(width, buttonsWidth + 2 * kButtonMargin);
    // The lower bound is min(320, maxWidth) so that it never exceeds the upper one when the work
    // area is narrower than 320.
    width = std::clamp(width, std::min(kMinWidth, maxWidth), maxWidth);
    // Measured again at the final width, since widening for the caption, the buttons or the
    // minimum changes where the text wraps.
    const int textHeight = MeasureText(m_text, kFontBody, width - 2 * kTextPadX, kMeasureStyle).cy;
    // Everything but the text: 32 + 40 + 30 + 16 + 1 = 119 pixels.
    const int chrome = kTitleHeight + 2 * kTextPadY + kButtonHeight + kButtonMargin + kBorder;
    const int height = std::min(chrome + textHeight, work.Height());
    // The text rectangle's height is whatever the capped height leaves, e.g. text 40 high gives
    // height 159 and a rectangle from y 52 to 92.
    m_rcText = {kTextPadX, kTitleHeight + kTextPadY, width - kTextPadX, height - chrome + kTitleHeight + kTextPadY};
    return {width, height};
}

RECT CMessageDialog::ButtonRect(int index) const {
    const int count = static_cast<int>(m_buttons.size());
    // Buttons are right-aligned, the last one 16 from the right edge: width 320 with two buttons
    // puts button 1 at 216..304 and button 0 at 116..204.
    const int right = m_size.cx - kButtonMargin - (count - 1 - index) * (kButtonWidth + kButtonGap);
    const int bottom = m_size.cy - kButtonMargin;
    return {right - kButtonWidth, bottom - kButtonHeight, right, bottom};
}

int CMessageDialog::ButtonAt(POINT pt) const {
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i)
        if (ButtonRect(i).Contains(pt)) return i;
    return -1;
}

void CMessageDialog::InvalidateButton(int index) {
    // -1 is accepted and ignored so callers can pass m_hover or m_pressed as they stand.
    if (index < 0) return;
    RECT rc = ButtonRect(index);
    Invalidate(&rc);
}

void CMessageDialog::SetFocusButton(int index) {
    if (index == m_focus) return;
    // Both the old and the new button are repainted, since the filled look moves with the focus.
    InvalidateButton(m_focus);
    m_focus = index;
    InvalidateButton(m_focus);
}

bool CMessageDialog::OnKeyDown(WPARAM key) {
    const int count = static_cast<int>(m_buttons.size());
    switch (key) {
        // Shift is tracked by hand from key down and up so that Tab can tell forward from
        // backward.
        case VK_SHIFT: m_shift = true; return true;
        // Adding count - 1 steps back by one modulo count: with two buttons both directions
        // toggle, with one the focus stays put.
        case VK_TAB: SetFocusButton((m_focus + (m_shift ? count - 1 : 1)) % count); return true;
        // Right and Left stop at the ends instead of wrapping.
        case VK_RIGHT: SetFocusButton(std::min(m_focus + 1, count - 1)); return true;
        case VK_LEFT: SetFocusButton(std::max(m_focus - 1, 0)); return true;
        case VK_RETURN:
        case VK_SPACE: CloseWithAnswer(m_buttons[static_cast<size_t>(m_focus)].answer); return true;
        case VK_ESCAPE: CloseWithAnswer(EscapeAnswer()); return true;
        default: return false;
    }
}

void CMessageDialog::OnButtonDown(POINT pt) {
    const int index = ButtonAt(pt);
    if (index < 0) return;
    SetFocusButton(index);
    m_pressed = index;
    m_pressedInside = true;
    InvalidateButton(index);
    // Capturing the pointer lets the release reach OnButtonUp even when it happens outside the
    // window.
    GetWindow().SetCapture();
}

void CMessageDialog::OnButtonUp(POINT pt) {
    if (m_pressed < 0) return;
    const int index = m_pressed;
    // A button answers only when released over the same button it was pressed on; a release
    // elsewhere just ends the press.
    const bool inside = ButtonAt(pt) == index;
    m_pressed = -1;
    ReleaseOwnCapture();
    InvalidateButton(index);
    if (inside) CloseWithAnswer(m_buttons[static_cast<size_t>(index)].answer);
}

void CMessageDialog::OnMouseMove(POINT pt) {
    const int index = ButtonAt(pt);
    if (index != m_hover) {
        InvalidateButton(m_hover);
        m_hover = index;
        InvalidateButton(m_hover);
        // Leave tracking is asked for on each hover change so that WM_MOUSELEAVE arrives and
        // clears the hover through the point (-1, -1), which hits no button.
        GetWindow().TrackMouseEvent(TME_LEAVE);
    }
    // While a button is held, it is repainted only when the pointer crosses its edge, switching
    // between the pressed and the plain fill.
    if (m_pressed >= 0 && (index == m_pressed) != m_pressedInside) {
        m_pressedInside = index == m_pressed;
        InvalidateButton(m_pressed);
    }
}

LRESULT CMessageDialog::OnMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    const POINT pt{GetXLParam(lParam), GetYLParam(lParam)};
    switch (msg) {
        case WM_NCHITTEST: {
            // The caption strip moves the dialog.
            POINT client = GetWindow().ScreenToClient(pt);
            // The hit-test point comes in screen coordinates, hence the conversion before
            // comparing with the caption height.
            return client.y < kTitleHeight ? HTCAPTION : HTCLIENT;
        }
        case WM_MOUSEMOVE: OnMouseMove(pt); return 0;
        case WM_MOUSELEAVE: OnMouseMove({-1, -1}); return 0;
        case WM_LBUTTONDOWN: OnButtonDown(pt); return 0;
        case WM_LBUTTONUP: OnButtonUp(pt); return 0;
        case WM_CAPTURECHANGED:
            // Losing the capture cancels the press without answering.
            InvalidateButton(m_pressed);
            m_pressed = -1;
            return 0;
        case WM_KEYDOWN:
            // Keys are taken only while open, and keys OnKeyDown does not use stay unhandled.
            handled = IsOpen() && OnKeyDown(wParam);
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SHIFT) m_shift = false;
            return 0;
        case WM_CLOSE: Cancel(); return 0;
        default: handled = false; return 0;
    }
}

void CMessageDialog::Paint(HDC hdc, int width, int height) {
    RECT client{0, 0, width, height};
    CRenderUI::FillColor(hdc, client, drawn::kBackground);
    CRenderUI::FillColor(hdc, {0, 0, width, kTitleHeight}, drawn::kTitleStrip);
    CRenderUI::DrawRect(hdc, client, kBorder, drawn::kBorder);
    RECT caption{kCaptionPadX, kBorder, width - kCaptionPadX, kTitleHeight};
    CRenderUI::DrawPlainText(hdc, this, caption, m_caption.GetData(), drawn::kText, kFontBody, kLineStyle);
    RECT text = m_rcText;
    CRenderUI::DrawPlainText(hdc, this, text, m_text.GetData(), drawn::kText, kFontBody, kTextStyle);
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
        RECT rc = ButtonRect(i);
        // The focused button is filled, darker only while its press is held with the pointer
        // inside; the others are outlined, in the accent colour under the pointer.
        const bool filled = i == m_focus;
        if (filled) {
            const bool down = i == m_pressed && m_pressedInside;
            CRenderUI::FillColor(hdc, rc, down ? drawn::kAccentPressed : drawn::kAccent);
        } else {
            CRenderUI::FillColor(hdc, rc, drawn::kBackground);
            CRenderUI::DrawRect(hdc, rc, 1, i == m_hover ? drawn::kAccent : drawn::kBorder);
        }
        CRenderUI::DrawPlainText(hdc, this, rc, m_buttons[static_cast<size_t>(i)].label.GetData(),
                                 filled ? drawn::kAccentText : drawn::kText, kFontBody, kLineStyle | DT_CENTER);
    }
}

}  // namespace UiLib
