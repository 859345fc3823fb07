#include "uilib/core/VerticalLayoutUI.h"

#include <algorithm>

#include "uilib/core/AttributeTable.h"
#include "uilib/core/AttributeValues.h"

namespace UiLib {

namespace {

using C = CVerticalLayoutUI;
const TAttributeTable<CVerticalLayoutUI> kAttributes = {
    {u"sepheight", [](C& c, const char16_t* v) { c.SetSepHeight(ParseInt(v)); }},
    {u"sepimm", [](C& c, const char16_t* v) { c.SetSepImmMode(ParseBool(v)); }},
};

}  // namespace

CVerticalLayoutUI::CVerticalLayoutUI() = default;

const char16_t* CVerticalLayoutUI::GetClass() const { return u"VerticalLayoutUI"; }

void* CVerticalLayoutUI::GetInterface(const char16_t* name) {
    if (CUiString(name) == u"VerticalLayout") return this;
    return CContainerUI::GetInterface(name);
}

unsigned CVerticalLayoutUI::GetControlFlags() const {
    return IsEnabled() && m_sep.size != 0 ? CTLFLAG_SETCURSOR : 0;
}

void CVerticalLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    const RECT content = InnerRect();
    const SIZE available{content.Width(), content.Height()};
    const int count = m_items.GetSize();

    int adjustables = 0;
    int fixed = 0;
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        CControlUI* c = GetItemAt(i);
        if (!c->IsVisible() || c->IsFloat()) continue;
        const SIZE sz = c->MeasureSize(available);
        const RECT pad = c->GetPadding();
        if (sz.cy == 0)
            ++adjustables;
        else
            fixed += ClampSize(sz.cy, c->GetMinHeight(), c->GetMaxHeight());
        fixed += pad.top + pad.bottom;
        ++placed;
    }
    int expand = 0;
    if (adjustables > 0)
        expand = std::max(0, (available.cy - fixed - m_iChildPadding * (placed - 1)) / adjustables);

    int y = content.top;
    const int x = content.left;
    int remaining = available.cy;
    int needed = 0;
    for (int i = 0; i < count; ++i) {
        CControlUI* c = GetItemAt(i);
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        const RECT pad = c->GetPadding();
        remaining -= pad.top;
        SIZE sz = c->MeasureSize({available.cx, remaining});
        int height = sz.cy == 0 ? expand : sz.cy;
        height = ClampSize(height, c->GetMinHeight(), c->GetMaxHeight());
        int width = c->GetFixedWidth();
        if (width == 0) width = available.cx - pad.left - pad.right;
        width = std::max(width, 0);
        width = ClampSize(width, c->GetMinWidth(), c->GetMaxWidth());
        c->SetPos({x + pad.left, y + pad.top, x + pad.left + width, y + pad.top + height});
        y += pad.top + height + pad.bottom + m_iChildPadding;
        needed += pad.top + height + pad.bottom;
        remaining -= height + pad.bottom + m_iChildPadding;
    }
    needed += m_iChildPadding * (placed - 1);
    (void)needed;  // what a vertical scroll bar would take as its range
}

void CVerticalLayoutUI::DoEvent(TControlEvent& event) {
    if (m_sep.HandleEvent(*this, m_rcItem, m_cxyFixed, event, true)) return;
    CContainerUI::DoEvent(event);
}

void CVerticalLayoutUI::SetAttribute(const char16_t* name, const char16_t* value) {
    kAttributes.Dispatch(*this, name, value);
    CContainerUI::SetAttribute(name, value);
}

void CVerticalLayoutUI::PaintAfterTree(HDC hdc, const RECT&) { m_sep.PaintBar(hdc, true); }

}  // namespace UiLib
