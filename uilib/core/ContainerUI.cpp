/*
 * A control that keeps child controls in m_items, in order, and keeps them in step with itself.
 * Adding a child binds it to the manager and to the container's visibility. Layout gives each
 * non-floating child the inner rectangle and places each floating one at its fixed offset.
 * Hit-testing and painting walk the same list. A removed child is deleted, or queued with the
 * manager, only while auto destroy is on. Skin attributes go through a name table first, and names
 * the table does not handle fall through to CControlUI.
 */
#include "uilib/core/ContainerUI.h"

#include "uilib/core/AttributeTable.h"
#include "uilib/core/AttributeValues.h"
#include "uilib/core/WindowManagerUI.h"
#include "uilib/render/ClipScope.h"

namespace UiLib {

namespace {

using C = CContainerUI;
// Scroll bars belong to the controls this program does not build: their
// attributes are accepted and change nothing.
void Ignore(C&, const char16_t*) {}
// Each entry maps an attribute name to a setter on the container. Names not found here are passed
// on to the base table by SetAttribute.
const TAttributeTable<CContainerUI> kAttributes = {
    {u"inset", [](C& c, const char16_t* v) { c.SetInset(ParseRect(v)); }},
    {u"mousechild", [](C& c, const char16_t* v) { c.SetMouseChildEnabled(ParseBool(v)); }},
    {u"vscrollbar", Ignore},
    {u"hscrollbar", Ignore},
    {u"vscrollbarstyle", Ignore},
    {u"hscrollbarstyle", Ignore},
    {u"childpadding", [](C& c, const char16_t* v) { c.SetChildPadding(ParseInt(v)); }},
    {u"scrollstepsize", [](C& c, const char16_t* v) { c.SetScrollStepSize(ParseInt(v)); }},
};

}  // namespace

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    // Delayed destroy is turned off before RemoveAll, so children with auto destroy on are deleted
    // at once instead of being queued with the manager while the container itself is dying.
    m_bDelayedDestroy = false;
    RemoveAll();
}

const char16_t* CContainerUI::GetClass() const { return u"ContainerUI"; }

void* CContainerUI::GetInterface(const char16_t* name) {
    CUiString n(name);
    if (n == u"IContainer") return static_cast<IContainerUI*>(this);
    if (n == u"Container") return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const { return static_cast<CControlUI*>(m_items.GetAt(index)); }
int CContainerUI::GetItemIndex(CControlUI* control) const { return m_items.Find(control); }
int CContainerUI::GetCount() const { return m_items.GetSize(); }

bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
    const int from = m_items.Find(control);
    // index must name an existing slot. After Remove the array is one shorter, so with items
    // A,B,C, moving A to index 2 gives B,C,A.
    if (from < 0 || index < 0 || index >= m_items.GetSize()) return false;
    m_items.Remove(from);
    m_items.InsertAt(index, control);
    if (IsVisible()) RequestLayout();
    return true;
}

bool CContainerUI::Add(CControlUI* control) { return CContainerUI::AddAt(control, m_items.GetSize()); }

bool CContainerUI::AddAt(CControlUI* control, int index) {
    // index may equal the size, which appends the child; Add relies on this.
    if (!control || index < 0 || index > m_items.GetSize()) return false;
    if (!m_items.InsertAt(index, control)) return false;
    // Binding happens only when this container already has a manager. Otherwise SetManager passes
    // the manager down to the children later.
    if (m_pManager) m_pManager->InitControls(control, this);
    // A hidden container marks the new child as parent-hidden instead of requesting layout,
    // because RequestLayout does nothing while the container is invisible.
    if (!IsVisible())
        control->SetParentVisible(false);
    else
        RequestLayout();
    return true;
}

void CContainerUI::DisposeChild(CControlUI* control) {
    // With auto destroy off, the caller keeps ownership of the removed child.
    if (!m_bAutoDestroy) return;
    // Queuing needs a manager; without one the child is deleted at once, even when delayed destroy
    // is on.
    if (m_bDelayedDestroy && m_pManager)
        m_pManager->QueueDelayedCleanup(control);
    else
        delete control;
}

bool CContainerUI::Remove(CControlUI* control) {
    const int index = m_items.Find(control);
    if (index < 0) return false;
    return RemoveAt(index);
}

bool CContainerUI::RemoveAt(int index) {
    CControlUI* control = GetItemAt(index);
    if (!control) return false;
    if (IsVisible()) RequestLayout();
    m_items.Remove(index);
    DisposeChild(control);
    return true;
}

void CContainerUI::RemoveAll() {
    // Children leave the array first so that a child's destructor never
    // finds itself still listed.
    CUiPtrArray items = m_items;
    m_items.Empty();
    for (int i = 0; i < items.GetSize(); ++i) DisposeChild(static_cast<CControlUI*>(items.GetAt(i)));
    if (IsVisible()) RequestLayout();
}

RECT CContainerUI::GetInset() const { return m_rcInset; }

void CContainerUI::SetInset(RECT rc) {
    m_rcInset = rc;
    if (IsVisible()) RequestLayout();
}

int CContainerUI::GetChildPadding() const { return m_iChildPadding; }

void CContainerUI::SetChildPadding(int padding) {
    m_iChildPadding = padding;
    if (IsVisible()) RequestLayout();
}

bool CContainerUI::IsAutoDestroy() const { return m_bAutoDestroy; }
void CContainerUI::SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }
bool CContainerUI::IsDelayedDestroy() const { return m_bDelayedDestroy; }
void CContainerUI::SetDelayedDestroy(bool delayed) { m_bDelayedDestroy = delayed; }
bool CContainerUI::IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
void CContainerUI::SetMouseChildEnabled(bool enable) { m_bMouseChildEnabled = enable; }
int CContainerUI::GetScrollStepSize() const { return m_nScrollStepSize; }

void CContainerUI::SetScrollStepSize(int size) {
    // Zero and negative sizes are ignored, so the previous step is kept.
    if (size > 0) m_nScrollStepSize = size;
}

void CContainerUI::SetVisible(bool visible) {
    // Each child is told the combined visibility (this container's own and its parent's), so
    // hiding any ancestor hides the whole subtree.
    if (m_bVisible == visible) return;
    CControlUI::SetVisible(visible);
    for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetParentVisible(IsVisible());
}

void CContainerUI::SetParentVisible(bool visible) {
    CControlUI::SetParentVisible(visible);
    for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetParentVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool enable) {
    if (m_bEnabled == enable) return;
    m_bEnabled = enable;
    // Each child takes the container's flag directly, so re-enabling the container also enables
    // children that were disabled on their own.
    for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetEnabled(enable);
    Invalidate();
}

void CContainerUI::SetManager(CWindowManagerUI* manager, CControlUI* parent, bool init) {
    // Children are bound before the base call, which may run Init on this container, so that Init
    // sees children that already have the manager.
    for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

RECT CContainerUI::InnerRect() const {
    return {m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
            m_rcItem.bottom - m_rcInset.bottom};
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC proc, void* data, unsigned flags) {
    if ((flags & FINDCTL_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & FINDCTL_ENABLED) && !IsEnabled()) return nullptr;
    const bool hitTest = (flags & FINDCTL_HITTEST) != 0;
    if (hitTest) {
        // A point outside the container misses every child too, floating ones included.
        if (!m_rcItem.Contains(*static_cast<POINT*>(data))) return nullptr;
        // With mouse children off, only the container itself can be hit.
        if (!m_bMouseChildEnabled) return CControlUI::FindControl(proc, data, flags);
    }
    if (flags & FINDCTL_ME_FIRST) {
        if (CControlUI* found = CControlUI::FindControl(proc, data, flags)) return found;
    }
    const RECT inner = InnerRect();
    const int count = m_items.GetSize();
    for (int n = 0; n < count; ++n) {
        // FINDCTL_TOP_FIRST walks from the last child, which DoPaint draws last and so is on top.
        const int i = (flags & FINDCTL_TOP_FIRST) ? count - 1 - n : n;
        CControlUI* found = GetItemAt(i)->FindControl(proc, data, flags);
        if (!found) continue;
        // During hit-testing a non-floating child counts only inside the inner rectangle, so
        // points on the inset fall through to the container; a floating child counts anywhere in
        // the container.
        if (!hitTest || found->IsFloat() || inner.Contains(*static_cast<POINT*>(data))) return found;
    }
    // Without FINDCTL_ME_FIRST the container is tried after its children; with that flag it was
    // already tried above.
    if (!(flags & FINDCTL_ME_FIRST)) return CControlUI::FindControl(proc, data, flags);
    return nullptr;
}

void CContainerUI::SetFloatPos(int index) {
    CControlUI* control = GetItemAt(index);
    if (!control || !control->IsVisible() || !control->IsFloat()) return;
    const SIZE xy = control->GetFixedXY();
    const SIZE sz{control->GetFixedWidth(), control->GetFixedHeight()};
    RECT rc;
    // A non-negative offset is measured from the left edge, a negative one from the right. In a
    // container spanning 0..200, offset -30 with width 50 gives right 170 and left 120.
    if (xy.cx >= 0) {
        rc.left = m_rcItem.left + xy.cx;
        rc.right = rc.left + sz.cx;
    } else {
        rc.right = m_rcItem.right + xy.cx;
        rc.left = rc.right - sz.cx;
    }
    if (xy.cy >= 0) {
        rc.top = m_rcItem.top + xy.cy;
        rc.bottom = rc.top + sz.cy;
    } else {
        rc.bottom = m_rcItem.bottom + xy.cy;
        rc.top = rc.bottom - sz.cy;
    }
    if (control->IsRelativePos()) {
        const TRelativePos rel = control->GetRelativePos();
        const int w = m_rcItem.Width();
        const int h = m_rcItem.Height();
        // A recorded width of 0 means no earlier parent size is known, so the first call only
        // records the size.
        if (rel.szParent.cx != 0) {
            const int dw = w - rel.szParent.cx;
            const int dh = h - rel.szParent.cy;
            // Example: the parent has grown from 200 to 300 wide, with move 50% and zoom 20%. Then
            // dw is 100, the left edge moves 50 and the width grows by 20.
            rc.left += dw * rel.nMoveXPercent / 100;
            rc.right = rc.left + dw * rel.nZoomXPercent / 100 + sz.cx;
            rc.top += dh * rel.nMoveYPercent / 100;
            rc.bottom = rc.top + dh * rel.nZoomYPercent / 100 + sz.cy;
        }
        // The child's SetPos writes the placed rectangle back as its fixed offset and size.
        // Together with this recorded size, each layout therefore applies only the change since
        // the previous one.
        control->SetRelativeParentSize({w, h});
    }
    control->SetPos(rc);
}

void CContainerUI::SetPos(RECT rc) {
    // The base call runs first because InnerRect and SetFloatPos both read the new m_rcItem.
    CControlUI::SetPos(rc);
    const RECT inner = InnerRect();
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* control = GetItemAt(i);
        if (!control->IsVisible()) continue;
        if (control->IsFloat())
            SetFloatPos(i);
        else
            control->SetPos(inner);
    }
}

void CContainerUI::DoEvent(TControlEvent& event) {
    // Mouse input of a control that takes none goes to its parent.
    if (!IsMouseEnabled() && IsMouseEvent(event.Type))
        return m_pParent ? m_pParent->DoEvent(event) : CControlUI::DoEvent(event);
    // Focus changes only set the flag. Unlike the base handler, the container does not repaint for
    // them.
    if (event.Type == CTLEVENT_SETFOCUS) {
        m_bFocused = true;
        return;
    }
    if (event.Type == CTLEVENT_KILLFOCUS) {
        m_bFocused = false;
        return;
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::SetAttribute(const char16_t* name, const char16_t* value) {
    if (!kAttributes.Dispatch(*this, name, value)) CControlUI::SetAttribute(name, value);
}

void CContainerUI::DoPaint(HDC hdc, const RECT& rcPaint) {
    const RECT rcOuter = platform::Intersect(rcPaint, m_rcItem);
    if (rcOuter.IsEmpty()) return;
    // This clip lasts for the whole method, so no child, floating ones included, paints outside
    // the container.
    TClipScope outer(hdc, rcOuter);
    CControlUI::DoPaint(hdc, rcPaint);
    if (m_items.IsEmpty()) return;
    const RECT inner = InnerRect();
    const RECT rcInnerPaint = platform::Intersect(rcPaint, inner);
    const int count = m_items.GetSize();
    // Non-floating children are clipped to the inner rectangle; floating
    // ones only to the container, so that they may cover the inset.
    for (int i = 0; i < count; ++i) {
        CControlUI* control = GetItemAt(i);
        // A child whose rectangle misses the area being painted is skipped before any clip is set
        // up.
        if (!control->IsVisible() || !platform::Intersects(rcPaint, control->GetPos())) continue;
        if (control->IsFloat()) {
            if (platform::Intersects(m_rcItem, control->GetPos())) control->DoPaint(hdc, rcPaint);
        } else if (!rcInnerPaint.IsEmpty() && platform::Intersects(inner, control->GetPos())) {
            // This nested clip narrows painting to the part of the inner rectangle being
            // repainted, for this child only.
            TClipScope clip(hdc, rcInnerPaint);
            control->DoPaint(hdc, rcPaint);
        }
    }
}

}  // namespace UiLib
