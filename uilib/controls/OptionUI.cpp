/*
 * Implements a selectable button. Its selected state lives in m_bSelected and is mirrored as the
 * UISTATE_SELECTED bit in the button state, which painting reads. While attached to a manager, a
 * grouped option is registered under its group name, and Selected(true) walks that group to clear
 * the other options. An ungrouped option toggles when activated. Skin attribute names are matched
 * in kAttributes first and then handed to CButtonUI. Painting tries the selected images and
 * colours before falling back to the button's own.
 */
#include "uilib/controls/OptionUI.h"

#include "uilib/core/AttributeTable.h"
#include "uilib/core/AttributeValues.h"
#include "uilib/core/WindowManagerUI.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

namespace {

using C = COptionUI;
// The table sorts itself by name when built, so the order here doesn't matter. "selected" goes
// through Selected, so it can clear other options once a group is set and the option is attached.
const TAttributeTable<COptionUI> kAttributes = {
    {u"group", [](C& c, const char16_t* v) { c.SetGroup(v); }},
    {u"selected", [](C& c, const char16_t* v) { c.Selected(ParseBool(v)); }},
    {u"selectedimage", [](C& c, const char16_t* v) { c.SetSelectedImage(v); }},
    {u"selectedhotimage", [](C& c, const char16_t* v) { c.SetSelectedHotImage(v); }},
    {u"selectedpushedimage", [](C& c, const char16_t* v) { c.SetSelectedPushedImage(v); }},
    {u"selectedforeimage", [](C& c, const char16_t* v) { c.SetSelectedForeImage(v); }},
    {u"foreimage", [](C& c, const char16_t* v) { c.SetOptionForeImage(v); }},
    {u"selectedbkcolor", [](C& c, const char16_t* v) { c.SetSelectedBkColor(ParseColor(v)); }},
    {u"selectedtextcolor", [](C& c, const char16_t* v) { c.SetSelectedTextColor(ParseColor(v)); }},
};

}  // namespace

COptionUI::COptionUI() = default;

COptionUI::~COptionUI() {
    // Leaves the manager's group, so the group no longer lists a destroyed option.
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName.GetData(), this);
}

const char16_t* COptionUI::GetClass() const { return u"OptionUI"; }

void* COptionUI::GetInterface(const char16_t* name) {
    if (CUiString(name) == u"Option") return static_cast<COptionUI*>(this);
    return CButtonUI::GetInterface(name);
}

void COptionUI::SetManager(CWindowManagerUI* manager, CControlUI* parent, bool init) {
    CButtonUI::SetManager(manager, parent, init);
    // Registers only on an initialising attach, and only when a group name is already set. A name
    // set later is registered by SetGroup instead.
    if (init && m_pManager && !m_sGroupName.IsEmpty()) m_pManager->AddOptionGroup(m_sGroupName.GetData(), this);
}

void COptionUI::SetGroup(const char16_t* group) {
    const CUiString next = group ? group : u"";
    // A null name counts as empty, meaning no group. An unchanged name returns here, so the option
    // isn't removed from its group and added back.
    if (next == m_sGroupName) return;
    // Removes the option under the old name before the name is replaced, because the removal looks
    // the group up by name.
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName.GetData(), this);
    m_sGroupName = next;
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->AddOptionGroup(m_sGroupName.GetData(), this);
    Selected(m_bSelected);
}

void COptionUI::Selected(bool selected) {
    // A call with the current state does nothing. This also ends the recursive Selected(false)
    // calls made on the other options below.
    if (m_bSelected == selected) return;
    m_bSelected = selected;
    if (selected)
        m_uButtonState |= UISTATE_SELECTED;
    else
        m_uButtonState &= ~UISTATE_SELECTED;
    // Without a manager, only the state and the repaint change. An ungrouped option notifies on
    // every change. A grouped option notifies only when it becomes selected, so the options
    // cleared by the loop send nothing.
    if (m_pManager) {
        if (m_sGroupName.IsEmpty()) {
            Notify(u"selectchanged");
        } else if (selected) {
            if (CUiPtrArray* group = m_pManager->GetOptionGroup(m_sGroupName.GetData())) {
                // Iterates a copy, so the loop is unaffected if the manager's array changes while
                // the others are being deselected.
                CUiPtrArray others = *group;
                for (int i = 0; i < others.GetSize(); ++i) {
                    auto* option = static_cast<COptionUI*>(others.GetAt(i));
                    if (option != this) option->Selected(false);
                }
            }
            Notify(u"selectchanged");
        }
    }
    Invalidate();
}

bool COptionUI::Activate() {
    // The base decides whether activation goes ahead. A grouped option then only ever selects
    // itself, while an ungrouped one flips.
    if (!CButtonUI::Activate()) return false;
    if (!m_sGroupName.IsEmpty())
        Selected(true);
    else
        Selected(!m_bSelected);
    return true;
}

void COptionUI::SetEnabled(bool enable) {
    CControlUI::SetEnabled(enable);
    // A disabled option keeps only its selected bit and drops hot or pushed, so it paints without
    // hover or press looks.
    if (!IsEnabled()) m_uButtonState = m_bSelected ? UISTATE_SELECTED : 0;
}

void COptionUI::SetSelectedImage(const char16_t* spec) { SetImageField(m_sSelectedImage, spec); }
void COptionUI::SetSelectedHotImage(const char16_t* spec) { SetImageField(m_sSelectedHotImage, spec); }
void COptionUI::SetSelectedPushedImage(const char16_t* spec) { SetImageField(m_sSelectedPushedImage, spec); }
void COptionUI::SetSelectedForeImage(const char16_t* spec) { SetImageField(m_sSelectedForeImage, spec); }
void COptionUI::SetOptionForeImage(const char16_t* spec) { SetImageField(m_sOptionForeImage, spec); }

void COptionUI::SetSelectedBkColor(uint32_t color) { m_dwSelectedBkColor = color; }
void COptionUI::SetSelectedTextColor(uint32_t color) { m_dwSelectedTextColor = color; }

void COptionUI::SetAttribute(const char16_t* name, const char16_t* value) {
    if (!kAttributes.Dispatch(*this, name, value)) CButtonUI::SetAttribute(name, value);
}

// The background is the first that applies: selected-pushed image, selected-hot image, selected
// image, selected background colour (0 means unset), else the button's states. For example,
// selected, pushed and hot with only a hot image draws the hot image.
void COptionUI::PaintStateImages(HDC hdc) {
    const bool selected = (m_uButtonState & UISTATE_SELECTED) != 0;
    if ((m_uButtonState & UISTATE_PUSHED) && selected && !m_sSelectedPushedImage.IsEmpty()) {
        DrawImage(hdc, m_sSelectedPushedImage.GetData());
    } else if ((m_uButtonState & UISTATE_HOT) && selected && !m_sSelectedHotImage.IsEmpty()) {
        DrawImage(hdc, m_sSelectedHotImage.GetData());
    } else if (selected && !m_sSelectedImage.IsEmpty()) {
        DrawImage(hdc, m_sSelectedImage.GetData());
    } else if (selected && m_dwSelectedBkColor != 0) {
        CRenderUI::FillColor(hdc, m_rcPaint, m_dwSelectedBkColor);
    } else {
        CButtonUI::PaintStateImages(hdc);
    }
    // A fore image goes over whichever background was drawn; while selected, the selected fore
    // image is preferred.
    if (selected && !m_sSelectedForeImage.IsEmpty())
        DrawImage(hdc, m_sSelectedForeImage.GetData());
    else if (!m_sOptionForeImage.IsEmpty())
        DrawImage(hdc, m_sOptionForeImage.GetData());
}

void COptionUI::PaintText(HDC hdc) {
    if (!(m_uButtonState & UISTATE_SELECTED)) {
        CButtonUI::PaintText(hdc);
        return;
    }
    ResolveDefaultColors();
    // A selected text colour of zero counts as unset, and the normal text colour is used. A
    // disabled option uses the disabled colour either way.
    const uint32_t text = m_dwSelectedTextColor != 0 ? m_dwSelectedTextColor : m_dwTextColor;
    DrawButtonText(hdc, IsEnabled() ? text : m_dwDisabledTextColor);
}

}  // namespace UiLib
