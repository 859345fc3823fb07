#pragma once
// CHorizontalLayoutUI: children left to right, each as tall as the layout
// (less its padding) unless it has a fixed height; children without a fixed
// width share what the others leave.
#include "uilib/core/LinearLayoutUI.h"

namespace UiLib {

class CHorizontalLayoutUI : public CLinearLayoutUI {
public:
    CHorizontalLayoutUI();

    const char16_t* GetClass() const override;
    void* GetInterface(const char16_t* name) override;

    void SetSepWidth(int width) { m_sep.size = width; }
    int GetSepWidth() const { return m_sep.size; }

    void SetPos(RECT rc) override;
};

}  // namespace UiLib
