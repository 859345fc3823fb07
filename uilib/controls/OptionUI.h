/*
 * Declares the option control, which adds a selection state, a group name and selected-state
 * images and colours to CButtonUI. Selected is virtual, so a subclass's override runs for the
 * calls made from SetGroup, Activate and the group walk.
 */
#pragma once
// COptionUI: a button that stays selected. In a named group selecting one
// deselects the others silently; alone it toggles.
#include "uilib/controls/ButtonUI.h"

namespace UiLib {

class COptionUI : public CButtonUI {
public:
    COptionUI();
    ~COptionUI() override;

    const char16_t* GetClass() const override;
    void* GetInterface(const char16_t* name) override;
    void SetManager(CWindowManagerUI* manager, CControlUI* parent, bool init = true) override;
    bool Activate() override;
    void SetEnabled(bool enable = true) override;

    const CUiString& GetGroup() const { return m_sGroupName; }
    void SetGroup(const char16_t* group);
    bool IsSelected() const { return m_bSelected; }
    virtual void Selected(bool selected);

    const CUiString& GetSelectedImage() const { return m_sSelectedImage; }
    void SetSelectedImage(const char16_t* spec);
    const CUiString& GetSelectedHotImage() const { return m_sSelectedHotImage; }
    void SetSelectedHotImage(const char16_t* spec);
    const CUiString& GetSelectedPushedImage() const { return m_sSelectedPushedImage; }
    void SetSelectedPushedImage(const char16_t* spec);
    const CUiString& GetSelectedForeImage() const { return m_sSelectedForeImage; }
    void SetSelectedForeImage(const char16_t* spec);
    const CUiString& GetOptionForeImage() const { return m_sOptionForeImage; }
    void SetOptionForeImage(const char16_t* spec);
    uint32_t GetSelectedBkColor() const { return m_dwSelectedBkColor; }
    void SetSelectedBkColor(uint32_t color);
    uint32_t GetSelectedTextColor() const { return m_dwSelectedTextColor; }
    void SetSelectedTextColor(uint32_t color);

    void SetAttribute(const char16_t* name, const char16_t* value) override;
    void PaintStateImages(HDC hdc) override;
    void PaintText(HDC hdc) override;

protected:
    // The selection itself; Selected keeps the UISTATE_SELECTED bit of m_uButtonState equal to it.
    bool m_bSelected = false;
    // Empty means ungrouped. A non-empty name is the key under which the manager lists this
    // option.
    CUiString m_sGroupName;
    // A value of 0 means unset. Painting then falls back to the button's own background, and the
    // text falls back to the normal text colour.
    uint32_t m_dwSelectedBkColor = 0;
    uint32_t m_dwSelectedTextColor = 0;
    // Image specs, empty when unset. Each selected image is used only while the option is
    // selected. The option fore image is drawn only when the selected fore image is not.
    CUiString m_sSelectedImage;
    CUiString m_sSelectedHotImage;
    CUiString m_sSelectedPushedImage;
    CUiString m_sSelectedForeImage;
    CUiString m_sOptionForeImage;
};

}  // namespace UiLib
