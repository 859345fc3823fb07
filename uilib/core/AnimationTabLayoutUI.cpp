/*
 * Implements a tab layout that animates page changes. AnimateSelectItem hides every page, offsets
 * the new page's rectangle by about one page size and starts a timer animation. Timer events reach
 * OnAnimationStep through DoEvent. The page is shown on the first frame and moved one step per
 * frame, and the last frame restores the layout's original rectangle. When the animation stops,
 * the parent layout is requested again.
 */
#include "uilib/core/AnimationTabLayoutUI.h"

#include "uilib/core/WindowManagerUI.h"

#include "uilib/core/AttributeTable.h"

namespace UiLib {

namespace {

const TAttributeTable<CAnimationTabLayoutUI> kAttributes = {
    // "vertical" slides vertically; any other value leaves horizontal.
    {u"animation_direction",
     [](CAnimationTabLayoutUI& c, const char16_t* v) {
         if (CUiString(v) == u"vertical") c.SetVerticalDirection(true);
     }},
};

}  // namespace

CAnimationTabLayoutUI::CAnimationTabLayoutUI() : CUIAnimation(this) {}

const char16_t* CAnimationTabLayoutUI::GetClass() const { return u"AnimationTabLayoutUI"; }

void* CAnimationTabLayoutUI::GetInterface(const char16_t* name) {
    if (CUiString(name) == u"AnimationTabLayout") return static_cast<CAnimationTabLayoutUI*>(this);
    return CTabLayoutUI::GetInterface(name);
}

bool CAnimationTabLayoutUI::AnimateSelectItem(int index) {
    if (index < 0 || index >= GetCount()) return false;
    // Reselecting the current page succeeds without animating.
    if (index == m_iCurSel) return true;
    // Moving to a later page gives -1, so the page starts to the right (or below) and slides back.
    // Moving to an earlier page starts it on the other side.
    m_nPositiveDirection = index > m_iCurSel ? -1 : 1;
    const int oldIndex = m_iCurSel;
    m_iCurSel = index;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* page = GetItemAt(i);
        if (i != index) {
            page->SetVisible(false);
            continue;
        }
        page->SetVisible(true);
        page->SetFocus();
        m_pCurrentControl = page;
        // Shown again by the first frame.
        page->SetVisible(false);
        m_bControlVisibleNow = false;
        // Saves the layout's rect; the last frame puts it back.
        m_rcItemOld = m_rcItem;
        m_rcCurPos = m_rcItem;
        if (m_bIsVerticalDirection) {
            // Moving forward, shift = height * -1, so top -= -height and the page starts one
            // height below.
            const int shift = m_rcItem.Height() * m_nPositiveDirection;
            m_rcCurPos.top -= shift;
            m_rcCurPos.bottom -= shift;
        } else {
            // Moving forward with width 400, shift = (-400 + 52) * -1 = 348, so the page starts
            // 348 px to the right. Each frame then moves it 400 * -1 / 15 = -26 px.
            const int shift = (m_rcItem.left - m_rcItem.right + kHorizontalShortfall) * m_nPositiveDirection;
            m_rcCurPos.left += shift;
            m_rcCurPos.right += shift;
        }
        // Stops any running slide first, so a quick reselect restarts the animation instead of
        // running two at once.
        StopAnimation(kAnimationId);
        StartAnimation(kElapseMs, kFrames, kAnimationId, false);
    }
    RequestParentLayout();
    FinishSelect(oldIndex);
    return true;
}

void CAnimationTabLayoutUI::DoEvent(TControlEvent& event) {
    // Timer events drive the frames and are still passed on to the base.
    if (event.Type == CTLEVENT_TIMER) OnAnimationElapse(static_cast<int>(event.wParam));
    CTabLayoutUI::DoEvent(event);
}

void CAnimationTabLayoutUI::SetAttribute(const char16_t* name, const char16_t* value) {
    // Both tables are always consulted, so "animation_direction" also reaches the base.
    kAttributes.Dispatch(*this, name, value);
    CTabLayoutUI::SetAttribute(name, value);
}

void CAnimationTabLayoutUI::OnAnimationStep(int totalFrame, int currentFrame, int) {
    if (!m_bControlVisibleNow && m_pCurrentControl) {
        m_bControlVisibleNow = true;
        m_pCurrentControl->SetVisible(true);
    }
    const int extent = m_bIsVerticalDirection ? m_rcItemOld.Height() : m_rcItemOld.Width();
    const int step = extent * m_nPositiveDirection / totalFrame;
    if (currentFrame != totalFrame) {
        if (m_bIsVerticalDirection) {
            m_rcCurPos.top += step;
            m_rcCurPos.bottom += step;
        } else {
            m_rcCurPos.left += step;
            m_rcCurPos.right += step;
        }
    } else {
        // The last frame discards the accumulated integer steps and snaps back to the saved rect.
        m_rcItem = m_rcCurPos = m_rcItemOld;
    }
    SetPos(m_rcCurPos);
}

// Asks the parent for a fresh layout once the slide ends.
void CAnimationTabLayoutUI::OnAnimationStop(int) { RequestParentLayout(); }

}  // namespace UiLib
