/*
 * Implements the label: markup attributes are parsed into the text style, colours, padding and
 * stored effect values. Each setter repaints. MeasureSize derives the height from the font and can
 * measure the text width. PaintText fills in the default colours, then draws the text inside the
 * padding as plain or markup text, always on one line.
 */
#include "uilib/controls/LabelUI.h"

#include "uilib/core/AttributeTable.h"
#include "uilib/core/AttributeValues.h"
#include "uilib/core/WindowManagerUI.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

namespace {

// A plain substring test through CUiString::Find.
bool Contains(const char16_t* text, const char16_t* word) { return CUiString(text).Find(word) >= 0; }

// "align" and "valign" look for their words anywhere in the value:
// valign="center" holds none of "top", "vcenter", "bottom".
unsigned ApplyAlign(unsigned style, const char16_t* v) {
    // Tests run left, center, right, so a later word wins: align="center right" sets DT_CENTER,
    // then clears it and sets DT_RIGHT.
    if (Contains(v, u"left")) style &= ~(DT_CENTER | DT_RIGHT | DT_SINGLELINE);
    if (Contains(v, u"center")) style = (style & ~DT_RIGHT) | DT_CENTER;
    if (Contains(v, u"right")) style = (style & ~(DT_CENTER | DT_SINGLELINE)) | DT_RIGHT;
    return style;
}

unsigned ApplyVAlign(unsigned style, const char16_t* v) {
    // As with align, the last matching word wins; each of the three words sets DT_SINGLELINE.
    if (Contains(v, u"top")) style = (style & ~(DT_BOTTOM | DT_VCENTER)) | DT_SINGLELINE;
    if (Contains(v, u"vcenter")) style = (style & ~DT_BOTTOM) | DT_VCENTER | DT_SINGLELINE;
    if (Contains(v, u"bottom")) style = (style & ~DT_VCENTER) | DT_BOTTOM | DT_SINGLELINE;
    return style;
}

using C = CLabelUI;
const TAttributeTable<CLabelUI> kAttributes = {
    {u"align", [](C& c, const char16_t* v) { c.SetTextStyle(ApplyAlign(c.GetTextStyle(), v)); }},
    {u"valign", [](C& c, const char16_t* v) { c.SetTextStyle(ApplyVAlign(c.GetTextStyle(), v)); }},
    {u"endellipsis",
     [](C& c, const char16_t* v) {
         // Only this bit changes; the other style bits are kept.
         c.SetTextStyle(ParseBool(v) ? c.GetTextStyle() | DT_END_ELLIPSIS : c.GetTextStyle() & ~DT_END_ELLIPSIS);
     }},
    {u"font", [](C& c, const char16_t* v) { c.SetFont(ParseInt(v)); }},
    {u"textcolor", [](C& c, const char16_t* v) { c.SetTextColor(ParseColor(v)); }},
    {u"disabledtextcolor", [](C& c, const char16_t* v) { c.SetDisabledTextColor(ParseColor(v)); }},
    {u"textpadding", [](C& c, const char16_t* v) { c.SetTextPadding(ParseRect(v)); }},
    {u"showhtml", [](C& c, const char16_t* v) { c.SetShowHtml(ParseBool(v)); }},
    {u"enabledeffect", [](C& c, const char16_t* v) { c.SetEnabledEffect(ParseBool(v)); }},
    {u"transshadow", [](C& c, const char16_t* v) { c.Effects().transShadow = ParseInt(v); }},
    {u"transtext", [](C& c, const char16_t* v) { c.Effects().transText = ParseInt(v); }},
    {u"transshadow1", [](C& c, const char16_t* v) { c.Effects().transShadow1 = ParseInt(v); }},
    {u"transtext1", [](C& c, const char16_t* v) { c.Effects().transText1 = ParseInt(v); }},
    {u"transstroke", [](C& c, const char16_t* v) { c.Effects().transStroke = ParseInt(v); }},
    {u"gradientangle", [](C& c, const char16_t* v) { c.Effects().gradientAngle = ParseInt(v); }},
    {u"gradientlength", [](C& c, const char16_t* v) { c.Effects().gradientLength = ParseInt(v); }},
    {u"shadowoffset", [](C&, const char16_t*) {}},  // read, not kept
    {u"textcolor1", [](C& c, const char16_t* v) { c.Effects().textColor1 = ParseColor(v); }},
    {u"textshadowcolora", [](C& c, const char16_t* v) { c.Effects().shadowColorA = ParseColor(v); }},
    {u"textshadowcolorb", [](C& c, const char16_t* v) { c.Effects().shadowColorB = ParseColor(v); }},
    {u"strokecolor", [](C& c, const char16_t* v) { c.Effects().strokeColor = ParseColor(v); }},
    {u"enabledstroke", [](C& c, const char16_t* v) { c.Effects().stroke = ParseBool(v); }},
    {u"enabledshadow", [](C& c, const char16_t* v) { c.Effects().shadow = ParseBool(v); }},
    {u"autocalcwidth", [](C& c, const char16_t* v) { c.SetAutoCalcWidth(ParseBool(v)); }},
};

}  // namespace

// Labels start centred vertically only; PaintText adds DT_SINGLELINE at draw time.
CLabelUI::CLabelUI() : m_uTextStyle(DT_VCENTER) {}

const char16_t* CLabelUI::GetClass() const { return u"LabelUI"; }

void* CLabelUI::GetInterface(const char16_t* name) {
    if (CUiString(name) == u"Label") return static_cast<CLabelUI*>(this);
    return CControlUI::GetInterface(name);
}

void CLabelUI::SetTextStyle(unsigned style) {
    m_uTextStyle = style;
    Invalidate();
}

void CLabelUI::SetTextColor(uint32_t color) {
    // An unchanged colour skips the repaint; the other setters repaint every time.
    if (m_dwTextColor == color) return;
    m_dwTextColor = color;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(uint32_t color) {
    m_dwDisabledTextColor = color;
    Invalidate();
}

void CLabelUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}

void CLabelUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}

void CLabelUI::SetShowHtml(bool show) {
    if (m_bShowHtml == show) return;
    m_bShowHtml = show;
    Invalidate();
}

void CLabelUI::SetEnabledEffect(bool enable) { m_bEnableEffect = enable; }
void CLabelUI::SetAutoCalcWidth(bool autoWidth) { m_bAutoCalcWidth = autoWidth; }

RECT CLabelUI::TextRect() const {
    return {m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
}

int CLabelUI::MeasureTextWidth(int limit) {
    // Measuring needs a drawing target but draws nothing.
    static CRenderContext measure(1, 1);
    // A limit of 0 measures one line. A positive limit wraps the text within that width, in a
    // rectangle 9999 high.
    RECT rc{0, 0, limit, limit > 0 ? 9999 : 0};
    CRenderUI::DrawPlainText(&measure, m_pManager, rc, m_sText.GetData(), 0, m_iFont,
                             DT_CALCRECT | (limit > 0 ? (m_uTextStyle & ~DT_SINGLELINE) : DT_SINGLELINE));
    // Example: text 50 wide with padding 4 on each side gives 58.
    return rc.Width() + m_rcTextPadding.left + m_rcTextPadding.right;
}

SIZE CLabelUI::MeasureSize(SIZE) {
    if (!m_pManager) return m_cxyFixed;
    SIZE sz = m_cxyFixed;
    // Autocalc replaces even a fixed width.
    if (m_bAutoCalcWidth) sz.cx = MeasureTextWidth(0);
    if (sz.cy == 0) {
        TFontInfo* font = m_pManager->GetFont(m_iFont);
        // Height 0 becomes the font height plus 4, e.g. 16 becomes 20.
        sz.cy = (font ? font->metrics.height : 0) + 4;
    }
    return sz;
}

void CLabelUI::SetAttribute(const char16_t* name, const char16_t* value) {
    if (!kAttributes.Dispatch(*this, name, value)) CControlUI::SetAttribute(name, value);
}

void CLabelUI::ResolveDefaultColors() {
    if (!m_pManager) return;
    // Only zero colours are replaced, so a colour set to 0 also takes the default.
    if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
}

void CLabelUI::PaintText(HDC hdc) {
    ResolveDefaultColors();
    // Defaults are resolved even when nothing is drawn; with the effect flag on, no text is drawn
    // at all.
    if (m_sText.IsEmpty() || m_bEnableEffect) return;
    RECT rc = TextRect();
    const uint32_t color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    if (m_bShowHtml) {
        int links = 0;
        // DT_SINGLELINE is forced on here, so no style passed in makes a label wrap.
        CRenderUI::DrawMarkupText(hdc, m_pManager, rc, m_sText.GetData(), color, nullptr, nullptr, links,
                                  DT_SINGLELINE | m_uTextStyle);
    } else {
        CRenderUI::DrawPlainText(hdc, m_pManager, rc, m_sText.GetData(), color, m_iFont, DT_SINGLELINE | m_uTextStyle);
    }
}

}  // namespace UiLib
