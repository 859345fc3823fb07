#pragma once
// CAnimationTabLayoutUI: a tab layout that slides the newly selected page
// in: fifteen steps of one fifteenth of its size, 10 ms apart, then a snap
// into place. A horizontal slide starts 52 pixels short of a full width.
#include "uilib/core/TabLayoutUI.h"
#include "uilib/core/UIAnimation.h"

namespace UiLib {

class CAnimationTabLayoutUI : public CTabLayoutUI, public CUIAnimation {
public:
    static constexpr int kAnimationId = 1;
    static constexpr int kElapseMs = 10;
    static constexpr int kFrames = 15;
    static constexpr int kHorizontalShortfall = 52;

    CAnimationTabLayoutUI();

    const char16_t* GetClass() const override;
    void* GetInterface(const char16_t* name) override;

    bool AnimateSelectItem(int index);
    bool IsVerticalDirection() const { return m_bIsVerticalDirection; }
    void SetVerticalDirection(bool vertical) { m_bIsVerticalDirection = vertical; }
    // The rectangle the sliding page is drawn at now.
    const RECT& GetCurrentRect() const { return m_rcCurPos; }

    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const char16_t* name, const char16_t* value) override;

    void OnAnimationStep(int totalFrame, int currentFrame, int animationId) override;
    void OnAnimationStop(int animationId) override;

private:
    bool m_bIsVerticalDirection = false;
    int m_nPositiveDirection = 1;
    RECT m_rcCurPos;
    RECT m_rcItemOld;
    CControlUI* m_pCurrentControl = nullptr;
    bool m_bControlVisibleNow = false;
};

}  // namespace UiLib
