#pragma once
// CSliderUI: a progress bar with a thumb the user drags. The value follows
// the thumb while dragging; "valuechanged" is sent on release (and on the
// wheel), "movevaluechanged" while dragging only with "sendmove".
#include "uilib/controls/ProgressUI.h"

namespace UiLib {

class CSliderUI : public CProgressUI {
public:
    CSliderUI();

    const char16_t* GetClass() const override;
    void* GetInterface(const char16_t* name) override;
    unsigned GetControlFlags() const override;
    void SetEnabled(bool enable = true) override;

    void SetValue(int value) override;
    int GetChangeStep() const { return m_nStep; }
    void SetChangeStep(int step) { m_nStep = step; }
    SIZE GetThumbSize() const { return m_szThumb; }
    void SetThumbSize(SIZE sz) { m_szThumb = sz; }
    bool IsSendMove() const { return m_bSendMove; }
    void SetSendMove(bool send) { m_bSendMove = send; }
    // In window coordinates.
    RECT GetThumbRect() const;
    // The value the thumb would take with the mouse at pt.
    int ValueFromPoint(POINT pt) const;
    unsigned GetButtonState() const { return m_uButtonState; }
    void SetThumbImage(const char16_t* spec);
    void SetThumbHotImage(const char16_t* spec);
    void SetThumbPushedImage(const char16_t* spec);

    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const char16_t* name, const char16_t* value) override;
    void PaintStateImages(HDC hdc) override;

private:
    // The range as the arithmetic sees it: never empty.
    int Range() const { return m_nMax > m_nMin ? m_nMax - m_nMin : 1; }

    SIZE m_szThumb{10, 10};
    int m_nStep = 1;
    bool m_bSendMove = false;
    unsigned m_uButtonState = 0;
    CUiString m_sThumbImage;
    CUiString m_sThumbHotImage;
    CUiString m_sThumbPushedImage;
};

}  // namespace UiLib
