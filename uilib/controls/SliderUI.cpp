/*
 * Implements a draggable slider on top of the progress bar. Mouse input captures the thumb, maps
 * the pointer to a value with ValueFromPoint and repaints, and the thumb is drawn over the
 * progress fill. The slider keeps its own button state with captured and hot bits. Those bits
 * decide how events are handled, whether outside SetValue calls apply and which thumb image is
 * drawn. Painting the progress part first puts the range in order, so the thumb is then placed
 * from normalised values.
 */
#include "uilib/controls/SliderUI.h"

#include "uilib/controls/ButtonUI.h"
#include "uilib/core/AttributeTable.h"
#include "uilib/core/AttributeValues.h"
#include "uilib/core/WindowManagerUI.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

namespace {

using C = CSliderUI;
const TAttributeTable<CSliderUI> kAttributes = {
    {u"thumbimage", [](C& c, const char16_t* v) { c.SetThumbImage(v); }},
    {u"thumbhotimage", [](C& c, const char16_t* v) { c.SetThumbHotImage(v); }},
    {u"thumbpushedimage", [](C& c, const char16_t* v) { c.SetThumbPushedImage(v); }},
    {u"thumbsize", [](C& c, const char16_t* v) { c.SetThumbSize(ParseSize(v)); }},
    {u"step", [](C& c, const char16_t* v) { c.SetChangeStep(ParseInt(v)); }},
    {u"sendmove", [](C& c, const char16_t* v) { c.SetSendMove(ParseBool(v)); }},
};

}  // namespace

CSliderUI::CSliderUI() { m_uTextStyle = DT_SINGLELINE | DT_CENTER; }

const char16_t* CSliderUI::GetClass() const { return u"SliderUI"; }

void* CSliderUI::GetInterface(const char16_t* name) {
    if (CUiString(name) == u"Slider") return static_cast<CSliderUI*>(this);
    return CProgressUI::GetInterface(name);
}

// Asks for cursor events only when enabled, matching the SETCURSOR case in DoEvent.
unsigned CSliderUI::GetControlFlags() const { return IsEnabled() ? CTLFLAG_SETCURSOR : 0; }

void CSliderUI::SetEnabled(bool enable) {
    CControlUI::SetEnabled(enable);
    // Disabling clears capture and hot, which ends any drag.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CSliderUI::SetValue(int value) {
    // Ignored while dragging, so outside updates don't pull the thumb away from the pointer. Wheel
    // steps taken during a drag are dropped here as well.
    if (m_uButtonState & UISTATE_CAPTURED) return;
    CProgressUI::SetValue(value);
}

RECT CSliderUI::GetThumbRect() const {
    const RECT& r = m_rcItem;
    const int cx = m_szThumb.cx, cy = m_szThumb.cy;
    if (m_bHorizontal) {
        // The thumb travels the width less its own width. Width 110, thumb 10, range 0–100 and
        // value 50 give left = r.left + 100*50/100 = r.left + 50.
        const int left = r.left + (r.Width() - cx) * (m_nValue - m_nMin) / Range();
        const int top = (r.top + r.bottom - cy) / 2;
        return {left, top, left + cx, top + cy};
    }
    // Measured up from the bottom, so min sits at the bottom and max at the top.
    const int bottom = r.bottom - (r.Height() - cy) * (m_nValue - m_nMin) / Range();
    const int left = (r.left + r.right - cx) / 2;
    return {left, bottom - cy, left + cx, bottom};
}

int CSliderUI::ValueFromPoint(POINT pt) const {
    const RECT& r = m_rcItem;
    if (m_bHorizontal) {
        // Points within half a thumb of either end snap to that end. Otherwise, with left 0, width
        // 110, thumb 10 and range 0–100, x 55 gives (55-0-5)*100/100 = 50.
        const int h = m_szThumb.cx / 2;
        if (pt.x >= r.right - h) return m_nMax;
        if (pt.x <= r.left + h) return m_nMin;
        const int track = r.Width() - m_szThumb.cx;
        // A track no wider than the thumb gives min.
        return track > 0 ? m_nMin + (pt.x - r.left - h) * (m_nMax - m_nMin) / track : m_nMin;
    }
    const int h = m_szThumb.cy / 2;
    // The vertical case is inverted: the bottom end gives min and the top end gives max.
    if (pt.y >= r.bottom - h) return m_nMin;
    if (pt.y <= r.top + h) return m_nMax;
    const int track = r.Height() - m_szThumb.cy;
    return track > 0 ? m_nMin + (r.bottom - h - pt.y) * (m_nMax - m_nMin) / track : m_nMin;
}

void CSliderUI::DoEvent(TControlEvent& event) {
    // Mouse input of a control that takes none goes to its parent.
    if (!IsMouseEnabled() && IsMouseEvent(event.Type))
        return m_pParent ? m_pParent->DoEvent(event) : CProgressUI::DoEvent(event);
    auto inRange = [&](int v) { return v >= m_nMin && v <= m_nMax; };
    switch (event.Type) {
        case CTLEVENT_BUTTONDOWN:
        case CTLEVENT_DBLCLICK:
            // A press captures the thumb and moves the value to the pointer without notifying; the
            // notification waits for the release.
            if (IsEnabled()) {
                m_uButtonState |= UISTATE_CAPTURED;
                const int v = ValueFromPoint(event.ptMouse);
                if (v != m_nValue && inRange(v)) {
                    m_nValue = v;
                    Invalidate();
                }
            }
            return;
        case CTLEVENT_BUTTONUP: {
            // A release always ends capture, even when disabled. It then sets the value and
            // notifies whenever the value lies in range, even if it didn't change.
            m_uButtonState &= ~UISTATE_CAPTURED;
            const int v = ValueFromPoint(event.ptMouse);
            if (inRange(v)) {
                m_nValue = v;
                Notify(u"valuechanged");
                Invalidate();
            }
            return;
        }
        // The context menu event is consumed and goes no further.
        case CTLEVENT_CONTEXTMENU: return;
        case CTLEVENT_SCROLLWHEEL:
            // Wheel up adds the step and wheel down subtracts it. SetValue doesn't clamp, so 100 +
            // 1 stays 101 until painting normalises it. "valuechanged" is sent even when SetValue
            // dropped the change during a drag.
            if (event.wParam == SB_LINEUP) {
                SetValue(m_nValue + m_nStep);
                Notify(u"valuechanged");
            } else if (event.wParam == SB_LINEDOWN) {
                SetValue(m_nValue - m_nStep);
                Notify(u"valuechanged");
            } else {
                m_uButtonState &= ~UISTATE_HOT;
                Invalidate();
            }
            return;
        case CTLEVENT_MOUSEMOVE:
            // While dragging, the value follows the pointer without a range check. With sendmove,
            // each move also notifies.
            if (m_uButtonState & UISTATE_CAPTURED) {
                m_nValue = ValueFromPoint(event.ptMouse);
                if (m_bSendMove) Notify(u"movevaluechanged");
                Invalidate();
            }
            // Hot tracks whether the pointer is over the thumb, tested against the thumb rect in
            // window coordinates.
            if (IsEnabled() && GetThumbRect().Contains(event.ptMouse))
                m_uButtonState |= UISTATE_HOT;
            else
                m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
            return;
        case CTLEVENT_SETCURSOR:
            if (IsEnabled()) {
                // Shows the hand cursor when enabled; a disabled slider falls through to the base
                // handling.
                if (m_pManager) m_pManager->SetCursor(platform::CursorKind::Hand);
                return;
            }
            break;
        case CTLEVENT_MOUSELEAVE:
            if (IsEnabled()) {
                m_uButtonState &= ~UISTATE_HOT;
                Invalidate();
            }
            return;
        default: break;
    }
    CProgressUI::DoEvent(event);
}

void CSliderUI::SetThumbImage(const char16_t* spec) {
    m_sThumbImage = spec ? spec : u"";
    Invalidate();
}

void CSliderUI::SetThumbHotImage(const char16_t* spec) {
    m_sThumbHotImage = spec ? spec : u"";
    Invalidate();
}

void CSliderUI::SetThumbPushedImage(const char16_t* spec) {
    m_sThumbPushedImage = spec ? spec : u"";
    Invalidate();
}

void CSliderUI::SetAttribute(const char16_t* name, const char16_t* value) {
    if (!kAttributes.Dispatch(*this, name, value)) CProgressUI::SetAttribute(name, value);
}

void CSliderUI::PaintStateImages(HDC hdc) {
    CProgressUI::PaintStateImages(hdc);
    const RECT t = GetThumbRect();
    // GetThumbRect is in window coordinates while dest is relative to the control, so the
    // control's origin is subtracted.
    const CUiString modify = CUiString::Format("dest='%d,%d,%d,%d'", t.left - m_rcItem.left, t.top - m_rcItem.top,
                                               t.right - m_rcItem.left, t.bottom - m_rcItem.top);
    // The pushed image is used while captured, and the hot image only when not captured. Otherwise
    // the normal image is drawn, so a drag with no pushed image shows the normal one.
    if ((m_uButtonState & UISTATE_CAPTURED) && !m_sThumbPushedImage.IsEmpty()) {
        DrawImage(hdc, m_sThumbPushedImage.GetData(), modify.GetData());
        return;
    }
    if (!(m_uButtonState & UISTATE_CAPTURED) && (m_uButtonState & UISTATE_HOT) && !m_sThumbHotImage.IsEmpty()) {
        DrawImage(hdc, m_sThumbHotImage.GetData(), modify.GetData());
        return;
    }
    if (!m_sThumbImage.IsEmpty()) DrawImage(hdc, m_sThumbImage.GetData(), modify.GetData());
}

}  // namespace UiLib
