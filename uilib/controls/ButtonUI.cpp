/*
 * Turns a label into a pressable button. The attribute table feeds markup values to the setters.
 * DoEvent tracks the pointer and keys in the hot, pushed and captured bits of m_uButtonState, and
 * calls Activate when a press completes. Activate sends "click" and may select a page of a bound
 * tab layout. Each paint first refreshes the focused and disabled bits from the base state, then
 * picks an image and a text colour from all the bits, in the order disabled, pushed, hot, focused,
 * normal.
 */
#include "uilib/controls/ButtonUI.h"

#include "uilib/core/AttributeTable.h"
#include "uilib/core/AttributeValues.h"
#include "uilib/core/TabLayoutUI.h"
#include "uilib/core/WindowManagerUI.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

namespace {

using C = CButtonUI;
// Dispatch matches the attribute name against these entries; SetAttribute passes any name not
// listed here on to CLabelUI. A colour parsed as 0 counts as "not set" when painting, and a
// negative bindtabindex is dropped by BindTabIndex.
const TAttributeTable<CButtonUI> kAttributes = {
    {u"normalimage", [](C& c, const char16_t* v) { c.SetNormalImage(v); }},
    {u"hotimage", [](C& c, const char16_t* v) { c.SetHotImage(v); }},
    {u"pushedimage", [](C& c, const char16_t* v) { c.SetPushedImage(v); }},
    {u"focusedimage", [](C& c, const char16_t* v) { c.SetFocusedImage(v); }},
    {u"disabledimage", [](C& c, const char16_t* v) { c.SetDisabledImage(v); }},
    {u"foreimage", [](C& c, const char16_t* v) { c.SetForeImage(v); }},
    {u"hotforeimage", [](C& c, const char16_t* v) { c.SetHotForeImage(v); }},
    {u"bindtabindex", [](C& c, const char16_t* v) { c.BindTabIndex(ParseInt(v)); }},
    {u"bindtablayoutname", [](C& c, const char16_t* v) { c.BindTabLayoutName(v); }},
    {u"hotbkcolor", [](C& c, const char16_t* v) { c.SetHotBkColor(ParseColor(v)); }},
    {u"hottextcolor", [](C& c, const char16_t* v) { c.SetHotTextColor(ParseColor(v)); }},
    {u"pushedtextcolor", [](C& c, const char16_t* v) { c.SetPushedTextColor(ParseColor(v)); }},
    {u"focusedtextcolor", [](C& c, const char16_t* v) { c.SetFocusedTextColor(ParseColor(v)); }},
    {u"multiline", [](C& c, const char16_t* v) { c.SetMultiLine(ParseBool(v)); }},
};

}  // namespace

// A button centres one line both ways, while a label starts with DT_VCENTER alone; SetMultiLine
// later swaps DT_SINGLELINE for DT_WORDBREAK.
CButtonUI::CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

const char16_t* CButtonUI::GetClass() const { return u"ButtonUI"; }

void* CButtonUI::GetInterface(const char16_t* name) {
    // "Button" answers this object; every other name goes up the chain, so "Label" still finds the
    // label part.
    if (CUiString(name) == u"Button") return static_cast<CButtonUI*>(this);
    return CLabelUI::GetInterface(name);
}

unsigned CButtonUI::GetControlFlags() const {
    // A keyboard-enabled button is a tab stop; an enabled one asks for CTLEVENT_SETCURSOR, which
    // DoEvent answers with the hand cursor.
    return (IsKeyboardEnabled() ? CTLFLAG_TABSTOP : 0) | (IsEnabled() ? CTLFLAG_SETCURSOR : 0);
}

bool CButtonUI::Activate() {
    // When the base refuses, nothing is sent. Without a manager the call still reports success but
    // notifies no one and selects no tab.
    if (!CLabelUI::Activate()) return false;
    if (!m_pManager) return true;
    Notify(u"click");
    // A tab binding needs both a name and an index of 0 or more. The named control must answer
    // "TabLayout", otherwise the click only notifies.
    if (!m_sBindTabLayoutName.IsEmpty() && m_iBindTabIndex >= 0) {
        CControlUI* target = m_pManager->FindControl(m_sBindTabLayoutName.GetData());
        if (auto* tab = target ? static_cast<CTabLayoutUI*>(target->GetInterface(u"TabLayout")) : nullptr)
            tab->SelectItem(m_iBindTabIndex);
    }
    return true;
}

void CButtonUI::SetEnabled(bool enable) {
    CLabelUI::SetEnabled(enable);
    // Disabling clears every bit, captured included, so a button disabled mid-press ignores the
    // later button-up and shows no hot or pushed picture.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TControlEvent& event) {
    // Mouse input of a control that takes none goes to its parent.
    if (!IsMouseEnabled() && IsMouseEvent(event.Type))
        return m_pParent ? m_pParent->DoEvent(event) : CLabelUI::DoEvent(event);
    // Computed once from event.ptMouse; the press, move and release cases all test the same point.
    const bool inside = m_rcItem.Contains(event.ptMouse);
    switch (event.Type) {
        case CTLEVENT_SETFOCUS:
        case CTLEVENT_KILLFOCUS:
            Invalidate();
            break;  // the base keeps the focused flag
        case CTLEVENT_KEYDOWN:
            // Space or Return activates at once, with no pushed look, and the key does not reach
            // the base handler.
            if (IsKeyboardEnabled() && (event.chKey == platform::VK_SPACE || event.chKey == platform::VK_RETURN)) {
                Activate();
                return;
            }
            break;
        case CTLEVENT_BUTTONDOWN:
        case CTLEVENT_DBLCLICK:
            // A double click counts as a second press. A press outside or while disabled is still
            // swallowed here and never reaches the base.
            if (inside && IsEnabled()) {
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
            }
            return;
        case CTLEVENT_MOUSEMOVE:
            // Only while captured does pushed follow the pointer: dragging out shows the button
            // raised, and dragging back in shows it pushed again.
            if (m_uButtonState & UISTATE_CAPTURED) {
                if (inside)
                    m_uButtonState |= UISTATE_PUSHED;
                else
                    m_uButtonState &= ~UISTATE_PUSHED;
                Invalidate();
            }
            return;
        case CTLEVENT_BUTTONUP:
            if (m_uButtonState & UISTATE_CAPTURED) {
                // A release outside cancels the click. Either way both bits clear, which ends the
                // capture.
                if (inside) Activate();
                m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
            }
            return;
        case CTLEVENT_MOUSEENTER:
            // Hot is only set while enabled. Since SetEnabled(false) clears it, a disabled button
            // never paints as hot.
            if (IsEnabled()) {
                m_uButtonState |= UISTATE_HOT;
                Invalidate();
            }
            return;
        case CTLEVENT_MOUSELEAVE:
            if (IsEnabled()) {
                m_uButtonState &= ~UISTATE_HOT;
                Invalidate();
            }
            return;
        case CTLEVENT_CONTEXTMENU:
            // The raw wParam and lParam go out with the "menu" notification unchanged.
            if (IsContextMenuUsed()) Notify(u"menu", event.wParam, event.lParam);
            return;
        case CTLEVENT_SETCURSOR:
            if (m_pManager) m_pManager->SetCursor(platform::CursorKind::Hand);
            return;
        default: break;
    }
    // Focus changes (after the repaint above) and every event not handled above reach the label's
    // handler.
    CLabelUI::DoEvent(event);
}

void CButtonUI::SetImageField(CUiString& field, const char16_t* spec) {
    // A null spec counts as an empty string, and an unchanged spec causes no repaint.
    if (field == (spec ? spec : u"")) return;
    field = spec ? spec : u"";
    Invalidate();
}

void CButtonUI::SetNormalImage(const char16_t* spec) { SetImageField(m_sNormalImage, spec); }
void CButtonUI::SetHotImage(const char16_t* spec) { SetImageField(m_sHotImage, spec); }
void CButtonUI::SetPushedImage(const char16_t* spec) { SetImageField(m_sPushedImage, spec); }
void CButtonUI::SetFocusedImage(const char16_t* spec) { SetImageField(m_sFocusedImage, spec); }
void CButtonUI::SetDisabledImage(const char16_t* spec) { SetImageField(m_sDisabledImage, spec); }
void CButtonUI::SetForeImage(const char16_t* spec) { SetImageField(m_sForeImage, spec); }
void CButtonUI::SetHotForeImage(const char16_t* spec) { SetImageField(m_sHotForeImage, spec); }

void CButtonUI::BindTabIndex(int index) {
    // Negative values are ignored, so this setter cannot turn a binding back off; an empty layout
    // name can.
    if (index >= 0) m_iBindTabIndex = index;
}

void CButtonUI::BindTabLayoutName(const char16_t* name) { m_sBindTabLayoutName = name ? name : u""; }
void CButtonUI::SetHotBkColor(uint32_t color) { m_dwHotBkColor = color; }
void CButtonUI::SetHotTextColor(uint32_t color) { m_dwHotTextColor = color; }
void CButtonUI::SetPushedTextColor(uint32_t color) { m_dwPushedTextColor = color; }
void CButtonUI::SetFocusedTextColor(uint32_t color) { m_dwFocusedTextColor = color; }

void CButtonUI::SetMultiLine(bool multiLine) {
    // Example: the default DT_SINGLELINE|DT_VCENTER|DT_CENTER becomes
    // DT_VCENTER|DT_CENTER|DT_WORDBREAK. SetTextStyle repaints.
    if (multiLine)
        SetTextStyle((m_uTextStyle & ~DT_SINGLELINE) | DT_WORDBREAK);
    else
        SetTextStyle((m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE);
}

SIZE CButtonUI::MeasureSize(SIZE) {
    // A nonzero fixed height is returned as is. Otherwise the height is the font height plus 8,
    // e.g. 16 becomes 24, or 8 when the font is missing. The fixed width is kept.
    if (m_cxyFixed.cy != 0 || !m_pManager) return m_cxyFixed;
    TFontInfo* font = m_pManager->GetFont(m_iFont);
    return {m_cxyFixed.cx, (font ? font->metrics.height : 0) + 8};
}

void CButtonUI::SetAttribute(const char16_t* name, const char16_t* value) {
    if (!kAttributes.Dispatch(*this, name, value)) CLabelUI::SetAttribute(name, value);
}

void CButtonUI::DrawButtonText(HDC hdc, uint32_t color) {
    // The style goes through without DT_SINGLELINE being forced on as the label does it, so
    // SetMultiLine takes effect here. The markup link count is discarded.
    if (m_sText.IsEmpty()) return;
    RECT rc = TextRect();
    if (m_bShowHtml) {
        int links = 0;
        CRenderUI::DrawMarkupText(hdc, m_pManager, rc, m_sText.GetData(), color, nullptr, nullptr, links,
                                  m_uTextStyle);
    } else {
        CRenderUI::DrawPlainText(hdc, m_pManager, rc, m_sText.GetData(), color, m_iFont, m_uTextStyle);
    }
}

void CButtonUI::PaintText(HDC hdc) {
    // Focus and enabled live in the base control, not in the event handling, so these two bits are
    // refreshed at each paint.
    m_uButtonState = IsFocused() ? (m_uButtonState | UISTATE_FOCUSED) : (m_uButtonState & ~UISTATE_FOCUSED);
    m_uButtonState = IsEnabled() ? (m_uButtonState & ~UISTATE_DISABLED) : (m_uButtonState | UISTATE_DISABLED);
    ResolveDefaultColors();
    // Defaults are filled in first so that 0 colours become the manager's. A special colour of 0
    // falls through to the next test. Example: pushed and hot with no pushed colour but a hot
    // colour gives the hot colour.
    uint32_t color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor != 0)
        color = m_dwPushedTextColor;
    else if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor != 0)
        color = m_dwHotTextColor;
    else if ((m_uButtonState & UISTATE_FOCUSED) && m_dwFocusedTextColor != 0)
        color = m_dwFocusedTextColor;
    DrawButtonText(hdc, color);
}

void CButtonUI::PaintStateImages(HDC hdc) {
    // The same refresh as in PaintText, since either paint may run first.
    m_uButtonState = IsFocused() ? (m_uButtonState | UISTATE_FOCUSED) : (m_uButtonState & ~UISTATE_FOCUSED);
    m_uButtonState = IsEnabled() ? (m_uButtonState & ~UISTATE_DISABLED) : (m_uButtonState | UISTATE_DISABLED);
    // An empty state-specific fore image falls back to m_sForeImage.
    auto fore = [&](const CUiString& special) {
        const CUiString& spec = special.IsEmpty() ? m_sForeImage : special;
        if (!spec.IsEmpty()) DrawImage(hdc, spec.GetData());
    };
    // Disabled with no disabled image drops through to the normal image.
    if ((m_uButtonState & UISTATE_DISABLED) && !m_sDisabledImage.IsEmpty()) {
        DrawImage(hdc, m_sDisabledImage.GetData());
        fore(m_sForeImage);
        return;
    }
    if (!(m_uButtonState & UISTATE_DISABLED)) {
        if (m_uButtonState & UISTATE_PUSHED) {
            // Pushed with no pushed image falls to the normal image; the hot tests are skipped.
            if (!m_sPushedImage.IsEmpty()) {
                DrawImage(hdc, m_sPushedImage.GetData());
                fore(m_sPushedForeImage);
                return;
            }
        } else if (m_uButtonState & UISTATE_HOT) {
            if (!m_sHotImage.IsEmpty()) {
                DrawImage(hdc, m_sHotImage.GetData());
                fore(m_sHotForeImage);
                return;
            }
            // A hot button with no hot image but a hot background colour gets only that fill: no
            // normal image and no fore image are drawn.
            if (m_dwHotBkColor != 0) {
                CRenderUI::FillColor(hdc, m_rcPaint, m_dwHotBkColor);
                return;
            }
        } else if ((m_uButtonState & UISTATE_FOCUSED) && !m_sFocusedImage.IsEmpty()) {
            DrawImage(hdc, m_sFocusedImage.GetData());
            fore(m_sForeImage);
            return;
        }
    }
    if (!m_sNormalImage.IsEmpty()) DrawImage(hdc, m_sNormalImage.GetData());
    fore(m_sForeImage);
}

}  // namespace UiLib
