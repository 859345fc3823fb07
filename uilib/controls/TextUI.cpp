/*
 * Implements a word-wrapping text control whose markup links can be clicked. Painting records each
 * link's rectangle and content. Mouse handling hit-tests the pointer against those rectangles to
 * set the cursor, track the hovered link and send "link" with the link's index on release. The
 * link data therefore always reflects the last paint.
 */
#include "uilib/controls/TextUI.h"

#include "uilib/core/WindowManagerUI.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

CTextUI::CTextUI() {
    m_uTextStyle = DT_WORDBREAK;
    // Two pixels of padding on the left and on the right.
    m_rcTextPadding = {2, 0, 2, 0};
}

const char16_t* CTextUI::GetClass() const { return u"TextUI"; }

void* CTextUI::GetInterface(const char16_t* name) {
    if (CUiString(name) == u"Text") return static_cast<CTextUI*>(this);
    return CLabelUI::GetInterface(name);
}

// Asks for cursor events only when enabled and the last paint found links.
unsigned CTextUI::GetControlFlags() const { return IsEnabled() && m_nLinks > 0 ? CTLFLAG_SETCURSOR : 0; }

const CUiString* CTextUI::GetLinkContent(int index) const {
    return index >= 0 && index < m_nLinks ? &m_sLinks[index] : nullptr;
}

int CTextUI::LinkAt(POINT pt) const {
    // The first matching rect wins; -1 means no link, and callers test for >= 0.
    for (int i = 0; i < m_nLinks; ++i)
        if (m_rcLinks[i].Contains(pt)) return i;
    return -1;
}

// The available size is ignored and only the width is measured. The limit is the fixed width less
// the right padding, or 9999 when no fixed width is set.
SIZE CTextUI::MeasureSize(SIZE) {
    SIZE sz = m_cxyFixed;
    if (m_bAutoCalcWidth && m_pManager) {
        const int limit = m_cxyFixed.cx > 0 ? m_cxyFixed.cx - m_rcTextPadding.right : 9999;
        sz.cx = MeasureTextWidth(limit);
    }
    return sz;
}

void CTextUI::DoEvent(TControlEvent& event) {
    // Mouse input of a control that takes none goes to its parent.
    if (!IsMouseEnabled() && IsMouseEvent(event.Type))
        return m_pParent ? m_pParent->DoEvent(event) : CLabelUI::DoEvent(event);
    switch (event.Type) {
        case CTLEVENT_SETCURSOR:
            if (LinkAt(event.ptMouse) >= 0 && m_pManager) {
                m_pManager->SetCursor(platform::CursorKind::Hand);
                return;
            }
            break;
        case CTLEVENT_BUTTONDOWN:
        case CTLEVENT_DBLCLICK:
            // A press on a link only repaints and is consumed; the "link" notification is sent on
            // release.
            if (IsEnabled() && LinkAt(event.ptMouse) >= 0) {
                Invalidate();
                return;
            }
            break;
        case CTLEVENT_BUTTONUP:
            if (IsEnabled()) {
                const int link = LinkAt(event.ptMouse);
                if (link >= 0) {
                    Notify(u"link", static_cast<WPARAM>(link));
                    return;
                }
            }
            break;
        case CTLEVENT_MOUSEMOVE:
            if (m_nLinks > 0 && IsEnabled()) {
                const int link = LinkAt(event.ptMouse);
                // Repaints only when the hovered link changes. Moves are consumed while links
                // exist.
                if (link != m_nHoverLink) {
                    m_nHoverLink = link;
                    Invalidate();
                }
                return;
            }
            break;
        case CTLEVENT_MOUSELEAVE:
            // Resetting the hover still lets the base class see the leave event.
            if (m_nLinks > 0 && IsEnabled() && m_nHoverLink != -1) {
                m_nHoverLink = -1;
                Invalidate();
            }
            break;
        default: break;
    }
    CLabelUI::DoEvent(event);
}

void CTextUI::PaintText(HDC hdc) {
    ResolveDefaultColors();
    // Empty text clears the link count, so old rects stop hit-testing.
    if (m_sText.IsEmpty()) {
        m_nLinks = 0;
        return;
    }
    // With effects enabled nothing is drawn here, and the link data from before is kept.
    if (m_bEnableEffect) return;
    RECT rc = TextRect();
    const uint32_t color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    if (m_bShowHtml) {
        // Set to kMaxLinks, the capacity of m_rcLinks and m_sLinks, before those arrays go to the
        // markup drawer.
        m_nLinks = kMaxLinks;
        CRenderUI::DrawMarkupText(hdc, m_pManager, rc, m_sText.GetData(), color, m_rcLinks, m_sLinks, m_nLinks,
                                  m_uTextStyle);
    } else {
        // Plain text has no links.
        m_nLinks = 0;
        CRenderUI::DrawPlainText(hdc, m_pManager, rc, m_sText.GetData(), color, m_iFont, m_uTextStyle);
    }
}

}  // namespace UiLib
