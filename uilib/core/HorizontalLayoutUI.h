#pragma once
// CHorizontalLayoutUI: children left to right, each as tall as the layout
// (less its padding) unless it has a fixed height; children without a fixed
// width share what the others leave.
#include "uilib/core/ContainerUI.h"
#include "uilib/core/SeparatorDrag.h"

namespace UiLib {

class CHorizontalLayoutUI : public CContainerUI {
public:
    CHorizontalLayoutUI();

    const char16_t* GetClass() const override;
    void* GetInterface(const char16_t* name) override;
    unsigned GetControlFlags() const override;

    void SetSepWidth(int width) { m_sep.size = width; }
    int GetSepWidth() const { return m_sep.size; }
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
