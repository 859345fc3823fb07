#pragma once
// CLinearLayoutUI: what the horizontal and vertical layouts share, the drag
// strip along one edge ("sepwidth" / "sepheight", "sepimm"). Each derived
// layout places its children along its own axis.
#include "uilib/core/ContainerUI.h"
#include "uilib/core/SeparatorDrag.h"

namespace UiLib {

class CLinearLayoutUI : public CContainerUI {
public:
    unsigned GetControlFlags() const override;

    void SetSepImmMode(bool immediately) { m_sep.immediate = immediately; }
    bool IsSepImmMode() const { return m_sep.immediate; }

    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const char16_t* name, const char16_t* value) override;
    void PaintAfterTree(HDC hdc, const RECT& rcPaint) override;

protected:
    explicit CLinearLayoutUI(bool vertical) : m_vertical(vertical) {}

    // What each child without a fixed size along the axis gets: the space
    // that the fixed children, all paddings and the gaps between placed
    // children leave, shared equally (0 when nothing is left or no child
    // needs it). Floating and hidden children take no part.
    int ShareOfAdjustables(SIZE available);

    TSeparatorDrag m_sep;

private:
    const bool m_vertical;
};

}  // namespace UiLib
