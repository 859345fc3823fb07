/*
 * Stacks the layout's visible, non-floating children top to bottom inside its inner rectangle. A
 * child's height is what MeasureSize reports, or the share from ShareOfAdjustables when that
 * height is 0. Its width is its fixed width, or the full width less its padding. Both are clamped
 * to the child's limits. Floating children are placed by SetFloatPos and take no space in the
 * stack.
 */
#include "uilib/core/VerticalLayoutUI.h"

#include <algorithm>

namespace UiLib {

CVerticalLayoutUI::CVerticalLayoutUI() : CLinearLayoutUI(true) {}

const char16_t* CVerticalLayoutUI::GetClass() const { return u"VerticalLayoutUI"; }

void* CVerticalLayoutUI::GetInterface(const char16_t* name) {
    if (CUiString(name) == u"VerticalLayout") return this;
    return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    const RECT content = InnerRect();
    const SIZE available{content.Width(), content.Height()};
    const int count = m_items.GetSize();

    const int expand = ShareOfAdjustables(available);

    int y = content.top;
    const int x = content.left;
    // Space still left below the current child, passed to MeasureSize as the height limit.
    int remaining = available.cy;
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
        // Padding wider than the layout would give a negative width; it stops at 0.
        width = std::max(width, 0);
        width = ClampSize(width, c->GetMinWidth(), c->GetMaxWidth());
        c->SetPos({x + pad.left, y + pad.top, x + pad.left + width, y + pad.top + height});
        // Example: content top 10, padding top 4, height 20, padding bottom 2, child padding 5.
        // This child spans 14 to 34, and the next one starts at 41.
        y += pad.top + height + pad.bottom + m_iChildPadding;
        remaining -= height + pad.bottom + m_iChildPadding;
    }
}

}  // namespace UiLib
