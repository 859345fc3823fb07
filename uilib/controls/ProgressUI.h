#pragma once
// CProgressUI: a value between a minimum and a maximum shown by drawing the
// fore image over the filled part of the control.
#include "uilib/controls/LabelUI.h"

namespace UiLib {

class CProgressUI : public CLabelUI {
public:
    CProgressUI();

    const char16_t* GetClass() const override;
    void* GetInterface(const char16_t* name) override;

    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal = true);
    bool IsStretchForeImage() const { return m_bStretchForeImage; }
    void SetStretchForeImage(bool stretch = true);
    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int min);
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int max);
    int GetValue() const { return m_nValue; }
    virtual void SetValue(int value);
    const CUiString& GetForeImage() const { return m_sForeImage; }
    void SetForeImage(const char16_t* spec);
    // The filled part relative to the control, after the range is put in
    // order (as painting does).
    RECT GetFilledRect();

    void SetAttribute(const char16_t* name, const char16_t* value) override;
    void PaintStateImages(HDC hdc) override;

protected:
    // Puts the stored range in order: max above min, value within them.
    void NormaliseRange();

    bool m_bHorizontal = true;
    bool m_bStretchForeImage = true;
    int m_nMax = 100;
    int m_nMin = 0;
    int m_nValue = 0;
    CUiString m_sForeImage;
};

}  // namespace UiLib
