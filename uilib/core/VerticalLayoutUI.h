#pragma once
// CVerticalLayoutUI: children top to bottom, each as wide as the layout
// (less its padding) unless it has a fixed width; children without a fixed
// height share what the others leave.
#include "uilib/core/LinearLayoutUI.h"

namespace UiLib {

class CVerticalLayoutUI : public CLinearLayoutUI {
public:
    CVerticalLayoutUI();

    const char16_t* GetClass() const override;
    void* GetInterface(const char16_t* name) override;

    void SetSepHeight(int height) { m_sep.size = height; }
    int GetSepHeight() const { return m_sep.size; }

    void SetPos(RECT rc) override;
};

}  // namespace UiLib
