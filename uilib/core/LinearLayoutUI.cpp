/*
 * Holds what the horizontal and vertical linear layouts share; m_vertical picks which axis is used
 * throughout. It splits the leftover space among children sized 0 along that axis. The separator
 * bar m_sep gets input events first, is painted after the child tree, and has its size read from
 * an attribute whose name depends on the axis.
 */
#include "uilib/core/LinearLayoutUI.h"

#include "uilib/core/AttributeValues.h"

#include <algorithm>

namespace UiLib {

// The cursor flag is requested only while the control is enabled and the separator has a non-zero
// size.
unsigned CLinearLayoutUI::GetControlFlags() const { return IsEnabled() && m_sep.size != 0 ? CTLFLAG_SETCURSOR : 0; }

// For example, with 300 available, a gap of 10, and three placed children (A measured at 100 with
// padding 5+5, B and C at 0), fixed comes to 110. The gaps take 10 * 2 = 20, so B and C each get
// (300 - 110 - 20) / 2 = 85.
int CLinearLayoutUI::ShareOfAdjustables(SIZE available) {
    int adjustables = 0;
    int fixed = 0;
    int placed = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* c = GetItemAt(i);
        if (!c->IsVisible() || c->IsFloat()) continue;
        const SIZE sz = c->MeasureSize(available);
        const RECT pad = c->GetPadding();
        const int along = m_vertical ? sz.cy : sz.cx;
        if (along == 0)
            ++adjustables;
        else if (m_vertical)
            fixed += ClampSize(along, c->GetMinHeight(), c->GetMaxHeight());
        else
            fixed += ClampSize(along, c->GetMinWidth(), c->GetMaxWidth());
        fixed += m_vertical ? pad.top + pad.bottom : pad.left + pad.right;
        ++placed;
    }
    // With no child asking for a share, the result is 0.
    if (adjustables == 0) return 0;
    const int space = m_vertical ? available.cy : available.cx;
    // Children that do not fit push the share below zero, so it is floored at 0.
    return std::max(0, (space - fixed - m_iChildPadding * (placed - 1)) / adjustables);
}

void CLinearLayoutUI::DoEvent(TControlEvent& event) {
    // An event that the separator consumes never reaches the container.
    if (m_sep.HandleEvent(*this, m_rcItem, m_cxyFixed, event, m_vertical)) return;
    CContainerUI::DoEvent(event);
}

void CLinearLayoutUI::SetAttribute(const char16_t* name, const char16_t* value) {
    const CUiString n(name ? name : u"");
    // A horizontal layout reads "sepwidth", a vertical one "sepheight".
    if (n == (m_vertical ? u"sepheight" : u"sepwidth"))
        m_sep.size = ParseInt(value);
    else if (n == u"sepimm")
        SetSepImmMode(ParseBool(value));
    // Every attribute goes on to the container as well, including the separator attributes handled
    // above.
    CContainerUI::SetAttribute(name, value);
}

void CLinearLayoutUI::PaintAfterTree(HDC hdc, const RECT&) { m_sep.PaintBar(hdc, m_vertical); }

}  // namespace UiLib
