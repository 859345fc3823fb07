#include "uilib/core/HorizontalLayoutUI.h"

#include <algorithm>

namespace UiLib {

CHorizontalLayoutUI::CHorizontalLayoutUI() : CLinearLayoutUI(false) {}

const char16_t* CHorizontalLayoutUI::GetClass() const { return u"HorizontalLayoutUI"; }

void* CHorizontalLayoutUI::GetInterface(const char16_t* name) {
    if (CUiString(name) == u"HorizontalLayout") return this;
    return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    const RECT content = InnerRect();
    const int count = m_items.GetSize();
    if (count == 0) return;
    const SIZE available{content.Width(), content.Height()};

    int adjustables = 0;
    int fixed = 0;
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        CControlUI* c = GetItemAt(i);
        if (!c->IsVisible() || c->IsFloat()) continue;
        const SIZE sz = c->MeasureSize(available);
        const RECT pad = c->GetPadding();
        if (sz.cx == 0)
            ++adjustables;
        else
            fixed += ClampSize(sz.cx, c->GetMinWidth(), c->GetMaxWidth());
        fixed += pad.left + pad.right;
        ++placed;
    }
    int expand = 0;
    if (adjustables > 0)
        expand = std::max(0, (available.cx - fixed - m_iChildPadding * (placed - 1)) / adjustables);

    int x = content.left;
    int remaining = available.cx;
    for (int i = 0; i < count; ++i) {
        CControlUI* c = GetItemAt(i);
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        const RECT pad = c->GetPadding();
        remaining -= pad.left;
        SIZE sz = c->MeasureSize({remaining, available.cy});
        int width = sz.cx == 0 ? expand : sz.cx;
        width = ClampSize(width, c->GetMinWidth(), c->GetMaxWidth());
        int height = c->GetFixedHeight();
        if (height == 0) height = content.Height() - pad.top - pad.bottom;
        height = std::max(height, 0);
        height = ClampSize(height, c->GetMinHeight(), c->GetMaxHeight());
        c->SetPos({x + pad.left, content.top + pad.top, x + pad.left + width, content.top + pad.top + height});
        x += pad.left + width + pad.right + m_iChildPadding;
        remaining -= width + pad.right + m_iChildPadding;
    }
}

}  // namespace UiLib
