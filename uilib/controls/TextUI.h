#pragma once
// CTextUI: a label whose text wraps at word boundaries; with "showhtml" its
// links can be clicked.
#include "uilib/controls/LabelUI.h"

namespace UiLib {

class CTextUI : public CLabelUI {
public:
    static constexpr int kMaxLinks = 8;

    CTextUI();

    const char16_t* GetClass() const override;
    void* GetInterface(const char16_t* name) override;
    unsigned GetControlFlags() const override;

    int GetLinkCount() const { return m_nLinks; }
    const CUiString* GetLinkContent(int index) const;

    SIZE MeasureSize(SIZE szAvailable) override;
    void DoEvent(TControlEvent& event) override;
    void PaintText(HDC hdc) override;

private:
    int LinkAt(POINT pt) const;

    RECT m_rcLinks[kMaxLinks];
    CUiString m_sLinks[kMaxLinks];
    int m_nLinks = 0;
    int m_nHoverLink = -1;
};

}  // namespace UiLib
