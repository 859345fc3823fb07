#pragma once
// CTabLayoutUI: pages of which only the selected one is visible; it takes
// the whole inner rectangle.
#include "uilib/core/ContainerUI.h"

namespace UiLib {

class CTabLayoutUI : public CContainerUI {
public:
    CTabLayoutUI();

    const char16_t* GetClass() const override;
    void* GetInterface(const char16_t* name) override;

    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;
    int GetCurSel() const { return m_iCurSel; }
    virtual bool SelectItem(int index);
    bool SelectItem(CControlUI* control);

    void SetPos(RECT rc) override;
    void SetAttribute(const char16_t* name, const char16_t* value) override;

protected:
    // After a page change: focus for the new page, then "tabselect".
    void FinishSelect(int oldIndex);

    int m_iCurSel = -1;
};

}  // namespace UiLib
