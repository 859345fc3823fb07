#pragma once
// CVerticalLayoutUI: children top to bottom, each as wide as the layout
// (less its padding) unless it has a fixed width; children without a fixed
// height share what the others leave.
#include "uilib/core/ContainerUI.h"
#include "uilib/core/SeparatorDrag.h"

namespace UiLib {

class CVerticalLayoutUI : public CContainerUI {
public:
    CVerticalLayoutUI();

    const char16_t* GetClass() const override;
    void* GetInterface(const char16_t* name) override;
    unsigned GetControlFlags() const override;

    void SetSepHeight(int height) { m_sep.size = height; }
    int GetSepHeight() const { return m_sep.size; }
    void SetSepImmMode(bool immediately) { m_sep.immediate = immediately; }
    bool IsSepImmMode() const { return m_sep.immediate; }

    void SetPos(RECT rc) override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const char16_t* name, const char16_t* value) override;
    void PaintAfterTree(HDC hdc, const RECT& rcPaint) override;

private:
    TSeparatorDrag m_sep;
};

}  // namespace UiLib
