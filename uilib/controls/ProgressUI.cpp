/*
 * Implements a bar whose filled part is the value's share of the min-to-max range, painted by
 * drawing the fore image into that part. The setters only store a value and repaint.
 * NormaliseRange puts the range in order, and it runs only from GetFilledRect, so stored values
 * can be out of order until the next paint or query.
 */
#include "uilib/controls/ProgressUI.h"

#include "uilib/core/AttributeTable.h"
#include "uilib/core/AttributeValues.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

namespace {

using C = CProgressUI;
const TAttributeTable<CProgressUI> kAttributes = {
    {u"foreimage", [](C& c, const char16_t* v) { c.SetForeImage(v); }},
    {u"hor", [](C& c, const char16_t* v) { c.SetHorizontal(ParseBool(v)); }},
    {u"min", [](C& c, const char16_t* v) { c.SetMinValue(ParseInt(v)); }},
    {u"max", [](C& c, const char16_t* v) { c.SetMaxValue(ParseInt(v)); }},
    {u"value", [](C& c, const char16_t* v) { c.SetValue(ParseInt(v)); }},
    {u"isstretchfore", [](C& c, const char16_t* v) { c.SetStretchForeImage(ParseBool(v)); }},
};

}  // namespace

CProgressUI::CProgressUI() {
    // A single centred line of text, and a fixed height of 12.
    m_uTextStyle = DT_SINGLELINE | DT_CENTER;
    m_cxyFixed.cy = 12;
}

const char16_t* CProgressUI::GetClass() const { return u"ProgressUI"; }

void* CProgressUI::GetInterface(const char16_t* name) {
    if (CUiString(name) == u"Progress") return static_cast<CProgressUI*>(this);
    return CLabelUI::GetInterface(name);
}

void CProgressUI::SetHorizontal(bool horizontal) {
    if (m_bHorizontal == horizontal) return;
    m_bHorizontal = horizontal;
    Invalidate();
}

void CProgressUI::SetStretchForeImage(bool stretch) {
    if (m_bStretchForeImage == stretch) return;
    m_bStretchForeImage = stretch;
    Invalidate();
}

void CProgressUI::SetMinValue(int min) {
    // Not checked against max here; min may pass max until NormaliseRange runs.
    m_nMin = min;
    Invalidate();
}

void CProgressUI::SetMaxValue(int max) {
    m_nMax = max;
    Invalidate();
}

void CProgressUI::SetValue(int value) {
    if (m_nValue == value) return;
    m_nValue = value;
    Invalidate();
}

void CProgressUI::SetForeImage(const char16_t* spec) {
    m_sForeImage = spec ? spec : u"";
    Invalidate();
}

void CProgressUI::NormaliseRange() {
    // For example, min 5 and max 5 become max 6, so the range is at least 1 and the divisions
    // below never divide by zero. A value of 9 then clamps to 6.
    if (m_nMin >= m_nMax) m_nMax = m_nMin + 1;
    if (m_nValue > m_nMax) m_nValue = m_nMax;
    if (m_nValue < m_nMin) m_nValue = m_nMin;
}

RECT CProgressUI::GetFilledRect() {
    NormaliseRange();
    const int range = m_nMax - m_nMin;
    if (m_bHorizontal)
        return {0, 0, GetWidth() * (m_nValue - m_nMin) / range, GetHeight()};
    // Fills from the bottom: height 80, range 0–100 and value 25 give top = 80*75/100 = 60, so
    // rows 60 to 80 are filled.
    return {0, GetHeight() * (m_nMax - m_nValue) / range, GetWidth(), GetHeight()};
}

void CProgressUI::SetAttribute(const char16_t* name, const char16_t* value) {
    if (!kAttributes.Dispatch(*this, name, value)) CLabelUI::SetAttribute(name, value);
}

void CProgressUI::PaintStateImages(HDC hdc) {
    // Called before the empty-image check, so the range is put in order on every paint, even with
    // no fore image.
    const RECT r = GetFilledRect();
    if (m_sForeImage.IsEmpty()) return;
    // With stretching, the whole image is scaled into the filled rect. Without it, the source rect
    // equals the dest rect, so the matching part of the image is shown unscaled.
    const CUiString modify =
        m_bStretchForeImage
            ? CUiString::Format("dest='%d,%d,%d,%d'", r.left, r.top, r.right, r.bottom)
            : CUiString::Format("dest='%d,%d,%d,%d' source='%d,%d,%d,%d'", r.left, r.top, r.right, r.bottom, r.left,
                                r.top, r.right, r.bottom);
    DrawImage(hdc, m_sForeImage.GetData(), modify.GetData());
}

}  // namespace UiLib
