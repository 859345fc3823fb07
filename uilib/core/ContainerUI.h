#pragma once
// CContainerUI: a control that owns children. It places them (all on its
// inner rectangle; floating ones at their fixed offsets), hit-tests and
// paints them in order, and passes visibility and enabled state down.
// Layouts derive from it. IContainerUI is the child-list interface the skin
// builder adds children through.
#include <algorithm>

#include "uilib/core/ControlUI.h"
#include "uilib/core/UiPtrArray.h"

namespace UiLib {

class IContainerUI {
public:
    virtual CControlUI* GetItemAt(int index) const = 0;
    virtual int GetItemIndex(CControlUI* control) const = 0;
    virtual bool SetItemIndex(CControlUI* control, int index) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* control) = 0;
    virtual bool AddAt(CControlUI* control, int index) = 0;
    virtual bool Remove(CControlUI* control) = 0;
    virtual bool RemoveAt(int index) = 0;
    virtual void RemoveAll() = 0;

protected:
    ~IContainerUI() = default;
};

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    const char16_t* GetClass() const override;
    void* GetInterface(const char16_t* name) override;

    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    virtual RECT GetInset() const;
    virtual void SetInset(RECT rc);
    virtual int GetChildPadding() const;
    virtual void SetChildPadding(int padding);
    virtual bool IsAutoDestroy() const;
    virtual void SetAutoDestroy(bool autoDestroy);
    virtual bool IsDelayedDestroy() const;
    virtual void SetDelayedDestroy(bool delayed);
    virtual bool IsMouseChildEnabled() const;
    virtual void SetMouseChildEnabled(bool enable = true);
    virtual int GetScrollStepSize() const;
    virtual void SetScrollStepSize(int size);
    // The child at `index`, floating and visible, placed at its fixed
    // position inside this container.
    virtual void SetFloatPos(int index);

    void SetVisible(bool visible = true) override;
    void SetParentVisible(bool visible) override;
    void SetEnabled(bool enable = true) override;
    void SetManager(CWindowManagerUI* manager, CControlUI* parent, bool init = true) override;
    CControlUI* FindControl(FINDCONTROLPROC proc, void* data, unsigned flags) override;
    void SetPos(RECT rc) override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const char16_t* name, const char16_t* value) override;
    void DoPaint(HDC hdc, const RECT& rcPaint) override;

protected:
    // A size raised to the minimum, then cut to the maximum (which wins
    // when the two cross).
    static int ClampSize(int value, int minimum, int maximum) { return std::min(std::max(value, minimum), maximum); }
    // The item rectangle less the inset.
    RECT InnerRect() const;
    // Deletes or queues a removed child as auto and delayed destroy say.
    void DisposeChild(CControlUI* control);

    CUiPtrArray m_items;
    RECT m_rcInset;
    int m_iChildPadding = 0;
    bool m_bAutoDestroy = true;
    bool m_bDelayedDestroy = true;
    bool m_bMouseChildEnabled = true;
    int m_nScrollStepSize = 0;
};

}  // namespace UiLib
