/*
 * Declares the button state bits and CButtonUI. Event handling sets the hot, pushed and captured
 * bits; painting refreshes the focused and disabled bits and reads them all to choose images and
 * text colour. Image specs and state colours are plain fields that the attribute table fills.
 */
#pragma once
// CButtonUI: a label that can be pressed. A press inside followed by a
// release inside activates it ("click"); its pictures follow its state:
// disabled, pushed, hot, focused, normal.
#include "uilib/controls/LabelUI.h"

namespace UiLib {

// Button state bits.
constexpr unsigned UISTATE_FOCUSED = 0x01;
constexpr unsigned UISTATE_SELECTED = 0x02;
constexpr unsigned UISTATE_DISABLED = 0x04;
constexpr unsigned UISTATE_HOT = 0x08;
constexpr unsigned UISTATE_PUSHED = 0x10;
// Set by a press inside the button; while set, moves update pushed and the release decides whether
// to activate.
constexpr unsigned UISTATE_CAPTURED = 0x40;

class CButtonUI : public CLabelUI {
public:
    CButtonUI();

    const char16_t* GetClass() const override;
    void* GetInterface(const char16_t* name) override;
    unsigned GetControlFlags() const override;
    bool Activate() override;
    void SetEnabled(bool enable = true) override;
    void DoEvent(TControlEvent& event) override;

    unsigned GetButtonState() const { return m_uButtonState; }
    const CUiString& GetNormalImage() const { return m_sNormalImage; }
    virtual void SetNormalImage(const char16_t* spec);
    const CUiString& GetHotImage() const { return m_sHotImage; }
    void SetHotImage(const char16_t* spec);
    const CUiString& GetPushedImage() const { return m_sPushedImage; }
    void SetPushedImage(const char16_t* spec);
    const CUiString& GetFocusedImage() const { return m_sFocusedImage; }
    void SetFocusedImage(const char16_t* spec);
    const CUiString& GetDisabledImage() const { return m_sDisabledImage; }
    void SetDisabledImage(const char16_t* spec);
    const CUiString& GetForeImage() const { return m_sForeImage; }
    void SetForeImage(const char16_t* spec);
    const CUiString& GetHotForeImage() const { return m_sHotForeImage; }
    void SetHotForeImage(const char16_t* spec);
    void BindTabIndex(int index);
    void BindTabLayoutName(const char16_t* name);
    void SetHotBkColor(uint32_t color);
    uint32_t GetHotBkColor() const { return m_dwHotBkColor; }
    void SetHotTextColor(uint32_t color);
    uint32_t GetHotTextColor() const { return m_dwHotTextColor; }
    void SetPushedTextColor(uint32_t color);
    uint32_t GetPushedTextColor() const { return m_dwPushedTextColor; }
    void SetFocusedTextColor(uint32_t color);
    uint32_t GetFocusedTextColor() const { return m_dwFocusedTextColor; }
    void SetMultiLine(bool multiLine);

    SIZE MeasureSize(SIZE szAvailable) override;
    void SetAttribute(const char16_t* name, const char16_t* value) override;
    void PaintText(HDC hdc) override;
    void PaintStateImages(HDC hdc) override;

protected:
    // Sets an image spec field when it changes, then repaints.
    void SetImageField(CUiString& field, const char16_t* spec);
    // The text in the given colour with the button's style.
    void DrawButtonText(HDC hdc, uint32_t color);

    // Bit set of the UISTATE_ values above, kept between events and paints.
    unsigned m_uButtonState = 0;
    CUiString m_sNormalImage;
    CUiString m_sHotImage;
    CUiString m_sHotForeImage;
    CUiString m_sPushedImage;
    // Drawn over the pushed image; when empty, m_sForeImage is drawn instead.
    CUiString m_sPushedForeImage;
    CUiString m_sFocusedImage;
    CUiString m_sDisabledImage;
    CUiString m_sForeImage;
    // 0 means "not set": painting then keeps the base colour or the normal image.
    uint32_t m_dwHotBkColor = 0;
    uint32_t m_dwHotTextColor = 0;
    uint32_t m_dwPushedTextColor = 0;
    uint32_t m_dwFocusedTextColor = 0;
    // -1 until BindTabIndex gets a value of 0 or more; Activate needs it together with a non-empty
    // m_sBindTabLayoutName.
    int m_iBindTabIndex = -1;
    CUiString m_sBindTabLayoutName;
};

}  // namespace UiLib
