/*
 * Places children left to right. The per-child share that ShareOfAdjustables works out goes to
 * each child whose measured width is 0. Hidden children take no space, and floating ones are
 * placed by SetFloatPos without moving the cursor. For example, with a content width of 300, no
 * padding, and two children, one measured at 100 and one at 0, the second child gets a width of
 * 200 and starts at x = left + 100.
 */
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

    // This is worked out once, before the loop, from the full content size.
    const int expand = ShareOfAdjustables(available);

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
        // The child is measured against the width still unused, not the full width.
        SIZE sz = c->MeasureSize({remaining, available.cy});
        int width = sz.cx == 0 ? expand : sz.cx;
        width = ClampSize(width, c->GetMinWidth(), c->GetMaxWidth());
        int height = c->GetFixedHeight();
        // A fixed height of 0 means the child fills the content height minus its top and bottom
        // padding; a negative result is raised to 0 on the next line.
        if (height == 0) height = content.Height() - pad.top - pad.bottom;
        height = std::max(height, 0);
        height = ClampSize(height, c->GetMinHeight(), c->GetMaxHeight());
        c->SetPos({x + pad.left, content.top + pad.top, x + pad.left + width, content.top + pad.top + height});
        // The cursor moves past the child, its right padding and the gap, and `remaining` shrinks
        // by the same amount.
        x += pad.left + width + pad.right + m_iChildPadding;
        remaining -= width + pad.right + m_iChildPadding;
    }
}

}  // namespace UiLib
