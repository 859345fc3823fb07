/*
 * Shows one child at a time as the selected page, whose index m_iCurSel holds (-1 when there is
 * none). Add, AddAt and Remove keep that index pointing at the same child as the others shift, and
 * hide children that are not selected. SelectItem switches visibility, lays the page out, then
 * FinishSelect requests tab-stop focus and sends "tabselect" with the new and old indexes. SetPos
 * gives the selected page the inner rectangle minus its padding, while floating children are
 * placed by SetFloatPos.
 */
#include "uilib/core/TabLayoutUI.h"

#include <algorithm>

#include "uilib/core/AttributeTable.h"
#include "uilib/core/AttributeValues.h"
#include "uilib/core/WindowManagerUI.h"

namespace UiLib {

namespace {

// The value goes through SelectItem, so an index past the current children is refused and changes
// nothing.
const TAttributeTable<CTabLayoutUI> kAttributes = {
    {u"selectedid", [](CTabLayoutUI& c, const char16_t* v) { c.SelectItem(ParseInt(v)); }},
};

}  // namespace

CTabLayoutUI::CTabLayoutUI() = default;

const char16_t* CTabLayoutUI::GetClass() const { return u"TabLayoutUI"; }

void* CTabLayoutUI::GetInterface(const char16_t* name) {
    if (CUiString(name) == u"TabLayout") return static_cast<CTabLayoutUI*>(this);
    return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control) {
    if (!CContainerUI::Add(control)) return false;
    // The first visible child added becomes the selection; every later one is hidden.
    if (m_iCurSel == -1 && control->IsVisible())
        m_iCurSel = GetItemIndex(control);
    else
        control->SetVisible(false);
    return true;
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index)) return false;
    if (m_iCurSel == -1 && control->IsVisible())
        m_iCurSel = GetItemIndex(control);
    else if (m_iCurSel == -1 || m_iCurSel < index)
        control->SetVisible(false);
    else
        ++m_iCurSel;
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* control) {
    // The index is taken before the base removal, which shifts later children down.
    const int index = GetItemIndex(control);
    if (index < 0) return false;
    if (!CContainerUI::Remove(control)) return false;
    // Removing the selected page selects page 0 and shows it, or clears the selection when no
    // pages remain.
    if (m_iCurSel == index) {
        if (GetCount() > 0) {
            m_iCurSel = 0;
            GetItemAt(0)->SetVisible(true);
        } else {
            m_iCurSel = -1;
        }
        RequestParentLayout();
    } else if (m_iCurSel > index) {
        --m_iCurSel;
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
    RequestParentLayout();
}

bool CTabLayoutUI::SelectItem(int index) {
    if (index < 0 || index >= GetCount()) return false;
    // Reselecting the current page returns true without sending "tabselect".
    if (index == m_iCurSel) return true;
    const int oldIndex = m_iCurSel;
    m_iCurSel = index;
    for (int i = 0; i < GetCount(); ++i) {
        if (i == index) {
            GetItemAt(i)->SetVisible(true);
            GetItemAt(i)->SetFocus();
            // Lays out again with the current rectangle so the newly visible page gets a position.
            SetPos(m_rcItem);
        } else {
            GetItemAt(i)->SetVisible(false);
        }
    }
    RequestParentLayout();
    FinishSelect(oldIndex);
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control) {
    const int index = GetItemIndex(control);
    return index >= 0 && SelectItem(index);
}

void CTabLayoutUI::FinishSelect(int oldIndex) {
    // Without a manager there is neither a focus request nor a notification.
    if (!m_pManager) return;
    m_pManager->RequestTabStopFocus();
    Notify(u"tabselect", static_cast<WPARAM>(m_iCurSel), static_cast<LPARAM>(oldIndex));
}

void CTabLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    RECT inner = InnerRect();
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* c = GetItemAt(i);
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        // Only the selected page is laid out among the children that do not float.
        if (i != m_iCurSel) continue;
        const RECT pad = c->GetPadding();
        inner.left += pad.left;
        inner.top += pad.top;
        inner.right -= pad.right;
        inner.bottom -= pad.bottom;
        const SIZE available{inner.Width(), inner.Height()};
        SIZE sz = c->MeasureSize(available);
        // A measured size of zero means fill the available size; for example 300 available and 0
        // measured gives 300, which is then passed to ClampSize with the minimum and maximum.
        if (sz.cx == 0) sz.cx = std::max(0, available.cx);
        sz.cx = ClampSize(sz.cx, c->GetMinWidth(), c->GetMaxWidth());
        if (sz.cy == 0) sz.cy = std::max(0, available.cy);
        sz.cy = ClampSize(sz.cy, c->GetMinHeight(), c->GetMaxHeight());
        c->SetPos({inner.left, inner.top, inner.left + sz.cx, inner.top + sz.cy});
    }
}

void CTabLayoutUI::SetAttribute(const char16_t* name, const char16_t* value) {
    // Each attribute goes to both the table and the base container.
    kAttributes.Dispatch(*this, name, value);
    CContainerUI::SetAttribute(name, value);
}

}  // namespace UiLib
