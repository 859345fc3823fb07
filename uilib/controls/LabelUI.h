#pragma once
// CLabelUI: a control that shows one line of text (and, through the common
// attributes, a picture). Labels never wrap.
#include "uilib/core/ControlUI.h"

namespace UiLib {

class CLabelUI : public CControlUI {
public:
    CLabelUI();

    const char16_t* GetClass() const override;
    void* GetInterface(const char16_t* name) override;

    void SetTextStyle(unsigned style);
    unsigned GetTextStyle() const { return m_uTextStyle; }
    void SetTextColor(uint32_t color);
    uint32_t GetTextColor() const { return m_dwTextColor; }
    void SetDisabledTextColor(uint32_t color);
    uint32_t GetDisabledTextColor() const { return m_dwDisabledTextColor; }
    void SetFont(int index);
    int GetFont() const { return m_iFont; }
    RECT GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT rc);
    bool IsShowHtml() const { return m_bShowHtml; }
    void SetShowHtml(bool show = true);
    bool IsEnabledEffect() const { return m_bEnableEffect; }
    void SetEnabledEffect(bool enable);
    bool IsAutoCalcWidth() const { return m_bAutoCalcWidth; }
    void SetAutoCalcWidth(bool autoWidth);

    SIZE MeasureSize(SIZE szAvailable) override;
    void SetAttribute(const char16_t* name, const char16_t* value) override;
    void PaintText(HDC hdc) override;

    // Stored only: no drawing uses them.
    struct TEffectValues {
        int transShadow = 60;
        int transShadow1 = 60;
        int transText = 168;
        int transText1 = 168;
        int transStroke = 255;
        int gradientAngle = 0;
        int gradientLength = 0;
        uint32_t textColor1 = 0xFFFFFFFF;
        uint32_t shadowColorA = 0xFF000000;
        uint32_t shadowColorB = 0xFFFFFFFF;
        uint32_t strokeColor = 0;
        bool stroke = false;
        bool shadow = false;
    };
    TEffectValues& Effects() { return m_effects; }

protected:
    // The manager's default colours, taken at the first paint.
    void ResolveDefaultColors();
    // The text rectangle: the item less the text padding.
    RECT TextRect() const;
    // Width of the text on one line plus the horizontal text padding.
    int MeasureTextWidth(int limit);

    uint32_t m_dwTextColor = 0;
    uint32_t m_dwDisabledTextColor = 0;
    int m_iFont = -1;
    unsigned m_uTextStyle;
    RECT m_rcTextPadding;
    bool m_bShowHtml = false;
    bool m_bEnableEffect = false;
    TEffectValues m_effects;
    bool m_bAutoCalcWidth = false;
};

}  // namespace UiLib
