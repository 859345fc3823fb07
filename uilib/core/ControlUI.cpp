/*
 * The base control. It holds position, size bounds, colours, border, text and state flags, and
 * turns changes to them into repaint or layout requests to the window manager. Appearance setters
 * call Invalidate; size setters call RequestLayout when the control floats and RequestParentLayout
 * otherwise. Events pass through OnEvent into DoEvent, and those not consumed go up to the parent.
 * Painting runs background colour, background image, state images, text and border in that order.
 * Skin attributes arrive one at a time through a name table, or as a name="value" list.
 */
#include "uilib/core/ControlUI.h"

#include "uilib/core/AttributeTable.h"
#include "uilib/core/AttributeValues.h"
#include "uilib/core/WindowManagerUI.h"
#include "uilib/render/ClipScope.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

namespace {

// "bkcolor" and its siblings skip leading blanks (codes 1 to 32) first.
uint32_t ParseBkColor(const char16_t* value) {
    while (*value > 0 && *value <= u' ') ++value;
    return ParseColor(value);
}

using C = CControlUI;
// Names missing from this table are ignored. "style" is applied through the control's own manager,
// so in a skin it has effect only once a manager is set.
const TAttributeTable<CControlUI> kAttributes = {
    {u"pos",
     [](C& c, const char16_t* v) {
         RECT rc = ParseRect(v);
         // A negative left or top makes the offset count from the parent's far edge, and then the
         // right or bottom value is stored as the offset. For example, "-60,0,-10,20" stores x
         // offset -10, y offset 0, width 50 and height 20.
         c.SetFixedXY({rc.left >= 0 ? rc.left : rc.right, rc.top >= 0 ? rc.top : rc.bottom});
         c.SetFixedWidth(rc.right - rc.left);
         c.SetFixedHeight(rc.bottom - rc.top);
     }},
    {u"relativepos",
     [](C& c, const char16_t* v) {
         int n[4];
         ParseIntList(v, n, 4);
         // The first two numbers are the move percentages and the last two are the zoom
         // percentages.
         c.SetRelativePos({n[0], n[1]}, {n[2], n[3]});
     }},
    {u"padding", [](C& c, const char16_t* v) { c.SetPadding(ParseRect(v)); }},
    {u"bkcolor", [](C& c, const char16_t* v) { c.SetBkColor(ParseBkColor(v)); }},
    {u"bkcolor1", [](C& c, const char16_t* v) { c.SetBkColor(ParseBkColor(v)); }},
    {u"bkcolor2", [](C& c, const char16_t* v) { c.SetBkColor2(ParseBkColor(v)); }},
    {u"bkcolor3", [](C& c, const char16_t* v) { c.SetBkColor3(ParseBkColor(v)); }},
    {u"disabledbkcolor", [](C& c, const char16_t* v) { c.SetDisabledBkColor(ParseColor(v)); }},
    {u"bordercolor", [](C& c, const char16_t* v) { c.SetBorderColor(ParseColor(v)); }},
    {u"focusbordercolor", [](C& c, const char16_t* v) { c.SetFocusBorderColor(ParseColor(v)); }},
    {u"colorhsl", [](C& c, const char16_t* v) { c.SetColorHSL(ParseBool(v)); }},
    {u"bordersize",
     [](C& c, const char16_t* v) {
         // A single number sets the uniform border width; a comma-separated list sets the four
         // sides.
         if (CUiString(v).Find(u',') < 0)
             c.SetBorderSize(ParseInt(v));
         else
             c.SetBorderSize(ParseRect(v));
     }},
    {u"leftbordersize", [](C& c, const char16_t* v) { c.SetLeftBorderSize(ParseInt(v)); }},
    {u"topbordersize", [](C& c, const char16_t* v) { c.SetTopBorderSize(ParseInt(v)); }},
    {u"rightbordersize", [](C& c, const char16_t* v) { c.SetRightBorderSize(ParseInt(v)); }},
    {u"bottombordersize", [](C& c, const char16_t* v) { c.SetBottomBorderSize(ParseInt(v)); }},
    {u"borderstyle", [](C& c, const char16_t* v) { c.SetBorderStyle(ParseInt(v)); }},
    {u"borderround",
     [](C& c, const char16_t* v) {
         SIZE sz = ParseSize(v);
         c.SetBorderRound(sz.cx, sz.cy);
     }},
    {u"bkimage", [](C& c, const char16_t* v) { c.SetBkImage(v); }},
    {u"width", [](C& c, const char16_t* v) { c.SetFixedWidth(ParseInt(v)); }},
    {u"height", [](C& c, const char16_t* v) { c.SetFixedHeight(ParseInt(v)); }},
    {u"minwidth", [](C& c, const char16_t* v) { c.SetMinWidth(ParseInt(v)); }},
    {u"minheight", [](C& c, const char16_t* v) { c.SetMinHeight(ParseInt(v)); }},
    {u"maxwidth", [](C& c, const char16_t* v) { c.SetMaxWidth(ParseInt(v)); }},
    {u"maxheight", [](C& c, const char16_t* v) { c.SetMaxHeight(ParseInt(v)); }},
    {u"name", [](C& c, const char16_t* v) { c.SetName(v); }},
    {u"text", [](C& c, const char16_t* v) { c.SetText(v); }},
    {u"tooltip", [](C& c, const char16_t* v) { c.SetToolTip(v); }},
    {u"userdata", [](C& c, const char16_t* v) { c.SetUserData(v); }},
    {u"enabled", [](C& c, const char16_t* v) { c.SetEnabled(ParseBool(v)); }},
    {u"mouse", [](C& c, const char16_t* v) { c.SetMouseEnabled(ParseBool(v)); }},
    {u"keyboard", [](C& c, const char16_t* v) { c.SetKeyboardEnabled(ParseBool(v)); }},
    {u"visible", [](C& c, const char16_t* v) { c.SetVisible(ParseBool(v)); }},
    {u"random", [](C& c, const char16_t* v) { c.SetRandom(ParseBool(v)); }},
    {u"float", [](C& c, const char16_t* v) { c.SetFloat(ParseBool(v)); }},
    {u"shortcut", [](C& c, const char16_t* v) { c.SetShortcut(v[0]); }},
    {u"menu", [](C& c, const char16_t* v) { c.SetContextMenuUsed(ParseBool(v)); }},
    {u"style", [](C& c, const char16_t* v) { c.ApplyStyle(v, nullptr); }},
    {u"virtualwnd", [](C& c, const char16_t* v) { c.SetVirtualWnd(v); }},
    {u"animeffects", [](C& c, const char16_t* v) { c.SetEffectsEnabled(ParseBool(v)); }},
};

}  // namespace

CControlUI::CControlUI() = default;

// Observers hear of the destruction first, while the control is still whole; only then is the
// manager told.
CControlUI::~CControlUI() {
    OnDestroy(this);
    if (m_pManager) m_pManager->CollectDelayedCleanup(this);
}

CUiString CControlUI::GetName() const { return m_sName; }
void CControlUI::SetName(const char16_t* name) { m_sName = name ? name : u""; }
const char16_t* CControlUI::GetClass() const { return u"ControlUI"; }

void* CControlUI::GetInterface(const char16_t* name) {
    if (CUiString(name) == u"Control") return this;
    return nullptr;
}

unsigned CControlUI::GetControlFlags() const { return 0; }
bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }
CWindowManagerUI* CControlUI::GetManager() const { return m_pManager; }

void CControlUI::SetManager(CWindowManagerUI* manager, CControlUI* parent, bool init) {
    m_pManager = manager;
    m_pParent = parent;
    // Init runs only when asked for and only for a control that has a parent, so a root is not
    // initialised here.
    if (init && m_pParent) Init();
}

CControlUI* CControlUI::GetParent() const { return m_pParent; }
CUiString CControlUI::GetText() const { return m_sText; }

void CControlUI::SetText(const char16_t* text) {
    // Setting equal text causes no repaint, and null reads as empty.
    if (m_sText == (text ? text : u"")) return;
    m_sText = text ? text : u"";
    Invalidate();
}

const RECT& CControlUI::GetPos() const { return m_rcItem; }

void CControlUI::SetPos(RECT rc) {
    // An inverted rectangle is collapsed to zero size rather than stored inverted.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    // The old rectangle is repainted together with the new one, so the area the control leaves is
    // cleared. On first placement the new rectangle stands in for the old.
    RECT invalidate = m_rcItem.IsEmpty() ? rc : m_rcItem;
    m_rcItem = rc;
    if (!m_pManager) return;
    // m_bSetPos stops an OnSize handler that calls SetPos again from re-entering OnSize.
    if (!m_bSetPos) {
        m_bSetPos = true;
        OnSize(this);
        m_bSetPos = false;
    }
    // A floating control writes its placed rectangle back as its fixed offset and size. Each
    // offset keeps its sign, so the anchoring edge stays the same: placed at right 170 in a parent
    // ending at 200, a negative x offset becomes -30.
    if (m_bFloat && m_pParent) {
        const RECT& parent = m_pParent->GetPos();
        m_cXY.cx = m_cXY.cx >= 0 ? m_rcItem.left - parent.left : m_rcItem.right - parent.right;
        m_cXY.cy = m_cXY.cy >= 0 ? m_rcItem.top - parent.top : m_rcItem.bottom - parent.bottom;
        m_cxyFixed = {m_rcItem.Width(), m_rcItem.Height()};
    }
    m_bUpdateNeeded = false;
    invalidate = platform::Union(invalidate, m_rcItem);
    // The dirty area is cut to each ancestor in turn. If it falls wholly outside one of them,
    // nothing is repainted.
    for (CControlUI* p = m_pParent; p; p = p->GetParent()) {
        invalidate = platform::Intersect(invalidate, p->GetPos());
        if (invalidate.IsEmpty()) return;
    }
    m_pManager->Invalidate(invalidate);
}

int CControlUI::GetWidth() const { return m_rcItem.Width(); }
int CControlUI::GetHeight() const { return m_rcItem.Height(); }
int CControlUI::GetX() const { return m_rcItem.left; }
int CControlUI::GetY() const { return m_rcItem.top; }
RECT CControlUI::GetPadding() const { return m_rcPadding; }

void CControlUI::SetPadding(RECT rc) {
    m_rcPadding = rc;
    RequestParentLayout();
}

SIZE CControlUI::GetFixedXY() const { return m_cXY; }

void CControlUI::SetFixedXY(SIZE sz) {
    m_cXY = sz;
    // A floating control lays out only itself, while a control in the flow asks its parent to lay
    // out again.
    if (m_bFloat)
        RequestLayout();
    else
        RequestParentLayout();
}

int CControlUI::GetFixedWidth() const { return m_cxyFixed.cx; }

void CControlUI::SetFixedWidth(int cx) {
    // Negative widths are ignored; zero is accepted.
    if (cx < 0) return;
    m_cxyFixed.cx = cx;
    if (m_bFloat)
        RequestLayout();
    else
        RequestParentLayout();
}

int CControlUI::GetFixedHeight() const { return m_cxyFixed.cy; }

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0) return;
    m_cxyFixed.cy = cy;
    if (m_bFloat)
        RequestLayout();
    else
        RequestParentLayout();
}

namespace {
// The min/max setters share one rule: no change, or a negative value, is
// ignored; otherwise the control (floating) or its parent lays out again.
void SetBound(CControlUI& c, int& field, int value) {
    if (value == field || value < 0) return;
    field = value;
    if (c.IsFloat())
        c.RequestLayout();
    else
        c.RequestParentLayout();
}
}  // namespace

int CControlUI::GetMinWidth() const { return m_cxyMin.cx; }
void CControlUI::SetMinWidth(int cx) { SetBound(*this, m_cxyMin.cx, cx); }
int CControlUI::GetMaxWidth() const { return m_cxyMax.cx; }
void CControlUI::SetMaxWidth(int cx) { SetBound(*this, m_cxyMax.cx, cx); }
int CControlUI::GetMinHeight() const { return m_cxyMin.cy; }
void CControlUI::SetMinHeight(int cy) { SetBound(*this, m_cxyMin.cy, cy); }
int CControlUI::GetMaxHeight() const { return m_cxyMax.cy; }
void CControlUI::SetMaxHeight(int cy) { SetBound(*this, m_cxyMax.cy, cy); }

void CControlUI::SetRelativePos(SIZE szMove, SIZE szZoom) {
    // szParent is left unchanged, so the first layout after this call may only record the parent
    // size.
    m_tRelativePos.bRelative = true;
    m_tRelativePos.nMoveXPercent = szMove.cx;
    m_tRelativePos.nMoveYPercent = szMove.cy;
    m_tRelativePos.nZoomXPercent = szZoom.cx;
    m_tRelativePos.nZoomYPercent = szZoom.cy;
}

void CControlUI::SetRelativeParentSize(SIZE sz) { m_tRelativePos.szParent = sz; }
TRelativePos CControlUI::GetRelativePos() const { return m_tRelativePos; }
bool CControlUI::IsRelativePos() const { return m_tRelativePos.bRelative; }

CUiString CControlUI::GetToolTip() const { return m_sToolTip; }
void CControlUI::SetToolTip(const char16_t* text) { m_sToolTip = text ? text : u""; }
char16_t CControlUI::GetShortcut() const { return m_chShortcut; }
void CControlUI::SetShortcut(char16_t ch) { m_chShortcut = ch; }
bool CControlUI::IsContextMenuUsed() const { return m_bMenuUsed; }
void CControlUI::SetContextMenuUsed(bool used) { m_bMenuUsed = used; }
const CUiString& CControlUI::GetUserData() const { return m_sUserData; }
void CControlUI::SetUserData(const char16_t* text) { m_sUserData = text ? text : u""; }
uintptr_t CControlUI::GetTag() const { return m_pTag; }
void CControlUI::SetTag(uintptr_t tag) { m_pTag = tag; }

bool CControlUI::IsVisible() const { return m_bVisible && m_bInternVisible; }

void CControlUI::SetVisible(bool visible) {
    if (m_bVisible == visible) return;
    bool wasVisible = IsVisible();
    m_bVisible = visible;
    // The focus flag is dropped on any change, and the manager's focus is cleared when this
    // control is hidden.
    m_bFocused = false;
    if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
    // Layout is requested only when the effective visibility changes. Hiding a control whose
    // parent already hides it changes nothing on screen.
    if (IsVisible() != wasVisible) RequestParentLayout();
}

void CControlUI::SetParentVisible(bool visible) {
    // Only the flag is stored, with no layout request; the parent's own change requests it.
    m_bInternVisible = visible;
    if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

bool CControlUI::IsEnabled() const { return m_bEnabled; }
bool CControlUI::IsRandom() const { return m_bRandom; }

void CControlUI::SetEnabled(bool enable) {
    if (m_bEnabled == enable) return;
    m_bEnabled = enable;
    Invalidate();
}

void CControlUI::SetRandom(bool random) {
    if (m_bRandom == random) return;
    m_bRandom = random;
    Invalidate();
}

bool CControlUI::IsMouseEnabled() const { return m_bMouseEnabled; }
void CControlUI::SetMouseEnabled(bool enable) { m_bMouseEnabled = enable; }
bool CControlUI::IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
void CControlUI::SetKeyboardEnabled(bool enable) { m_bKeyboardEnabled = enable; }
bool CControlUI::IsFocused() const { return m_bFocused; }

void CControlUI::SetFocus() {
    if (m_pManager) m_pManager->SetFocus(this);
}

bool CControlUI::IsFloat() const { return m_bFloat; }

void CControlUI::SetFloat(bool isFloat) {
    if (m_bFloat == isFloat) return;
    m_bFloat = isFloat;
    RequestParentLayout();
}

const CUiString& CControlUI::GetStyleName() const { return m_sStyleName; }

void CControlUI::ApplyStyle(const char16_t* styleName, CWindowManagerUI* manager) {
    CWindowManagerUI* m = manager ? manager : m_pManager;
    // Without a manager, given or own, the style is skipped silently.
    if (!m || !styleName) return;
    const CWindowManagerUI::StyleEntries* entries = m->GetStyle(styleName);
    if (!entries) return;
    // Copied first: an entry may restyle and so change the table.
    CWindowManagerUI::StyleEntries copy = *entries;
    for (const auto& [attribute, value] : copy) SetAttribute(attribute.GetData(), value.GetData());
    // The name is kept so that CTLEVENT_STYLECHANGED can apply the style again.
    m_sStyleName = styleName;
    Invalidate();
}

CControlUI* CControlUI::FindControl(FINDCONTROLPROC proc, void* data, unsigned flags) {
    if ((flags & FINDCTL_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & FINDCTL_ENABLED) && !IsEnabled()) return nullptr;
    // A control with the mouse disabled is never hit. A random control is hit anywhere, even
    // outside its rectangle.
    if ((flags & FINDCTL_HITTEST) &&
        (!m_bMouseEnabled || (!m_bRandom && !m_rcItem.Contains(*static_cast<POINT*>(data)))))
        return nullptr;
    return proc(this, data);
}

void CControlUI::Init() {
    DoInit();
    OnInit(this);
}

void CControlUI::DoInit() {}

void CControlUI::Event(TControlEvent& event) {
    // OnEvent can stop an event: DoEvent runs only when it returns true.
    if (OnEvent(&event)) DoEvent(event);
}

void CControlUI::DoEvent(TControlEvent& event) {
    switch (event.Type) {
        case CTLEVENT_SETFOCUS:
            m_bFocused = true;
            Invalidate();
            return;
        case CTLEVENT_KILLFOCUS:
            m_bFocused = false;
            Invalidate();
            return;
        case CTLEVENT_SETCURSOR:
            if (m_pManager && m_pManager->GetPaintWindow()) m_pManager->SetCursor(platform::CursorKind::Arrow);
            return;
        case CTLEVENT_TIMER:
            Notify(u"timer", event.wParam, event.lParam);
            return;
        case CTLEVENT_CONTEXTMENU:
            // Without the context-menu flag, the event falls through to the parent.
            if (IsContextMenuUsed()) {
                Notify(u"menu", event.wParam, event.lParam);
                return;
            }
            break;
        case CTLEVENT_MOUSEENTER:
        case CTLEVENT_MOUSELEAVE:
            Invalidate();
            break;
        case CTLEVENT_STYLECHANGED:
            // A copy of the name is passed because ApplyStyle assigns m_sStyleName, which would
            // otherwise be the same object as the argument.
            if (!m_sStyleName.IsEmpty()) ApplyStyle(CUiString(m_sStyleName).GetData(), nullptr);
            break;
        default: break;
    }
    // Events not consumed above go up to the parent, which may pass them on further.
    if (m_pParent) m_pParent->DoEvent(event);
}

void CControlUI::SetAttribute(const char16_t* name, const char16_t* value) {
    kAttributes.Dispatch(*this, name, value);
}

RECT CControlUI::GetAttributeRect(const char16_t* name) const {
    if (!name) return {};
    CUiString n(name);
    // Single values come back in left, with the other fields 0. Colours are cast to int, so an
    // opaque colour reads as negative.
    auto one = [](long v) { return RECT{static_cast<int>(v), 0, 0, 0}; };
    if (n == u"pos") return {m_cXY.cx, m_cXY.cy, m_cXY.cx + m_cxyFixed.cx, m_cXY.cy + m_cxyFixed.cy};
    if (n == u"padding") return m_rcPadding;
    if (n == u"bordersize") return m_rcBorderSize.IsEmpty() ? one(m_nBorderSize) : m_rcBorderSize;
    if (n == u"borderround") return {m_cxyBorderRound.cx, m_cxyBorderRound.cy, 0, 0};
    if (n == u"bkcolor" || n == u"bkcolor1") return one(static_cast<int>(m_dwBackColor));
    if (n == u"bkcolor2") return one(static_cast<int>(m_dwBackColor2));
    if (n == u"bkcolor3") return one(static_cast<int>(m_dwBackColor3));
    if (n == u"bordercolor") return one(static_cast<int>(m_dwBorderColor));
    if (n == u"focusbordercolor") return one(static_cast<int>(m_dwFocusBorderColor));
    if (n == u"width") return one(m_cxyFixed.cx);
    if (n == u"height") return one(m_cxyFixed.cy);
    if (n == u"minwidth") return one(m_cxyMin.cx);
    if (n == u"minheight") return one(m_cxyMin.cy);
    if (n == u"maxwidth") return one(m_cxyMax.cx);
    if (n == u"maxheight") return one(m_cxyMax.cy);
    return {};
}

// The base control asks for its fixed size, whatever space is available.
SIZE CControlUI::MeasureSize(SIZE) { return m_cxyFixed; }

void CControlUI::DoPaint(HDC hdc, const RECT& rcPaint) {
    // m_rcPaint is kept for the paint helpers and for DrawImage, which pass it on as the area to
    // draw into.
    m_rcPaint = platform::Intersect(rcPaint, m_rcItem);
    if (m_rcPaint.IsEmpty()) return;
    auto sequence = [&] {
        PaintBackgroundColour(hdc);
        PaintBackgroundImage(hdc);
        PaintStateImages(hdc);
        PaintText(hdc);
        PaintBorder(hdc);
    };
    // With rounded corners, every paint step is clipped to the rounded item rectangle.
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0) {
        TClipScope round(hdc, m_rcPaint, m_rcItem, m_cxyBorderRound.cx, m_cxyBorderRound.cy);
        sequence();
    } else {
        sequence();
    }
}

void CControlUI::PaintBackgroundColour(HDC hdc) {
    // A background colour of 0 means no background is painted.
    if (m_dwBackColor == 0) return;
    if (m_dwBackColor2 == 0) {
        // An opaque colour fills only the dirty area, a translucent one fills the whole item, and
        // alpha 0 draws nothing.
        const uint32_t alpha = m_dwBackColor >> 24;
        if (alpha == 0xFF)
            CRenderUI::FillColor(hdc, m_rcPaint, GetAdjustColor(m_dwBackColor));
        else if (alpha > 0)
            CRenderUI::FillColor(hdc, m_rcItem, GetAdjustColor(m_dwBackColor));
        return;
    }
    if (m_dwBackColor3 == 0) {
        // Two colours make one gradient over the whole item, from the first colour to the second.
        CRenderUI::FillGradient(hdc, m_rcItem, GetAdjustColor(m_dwBackColor), GetAdjustColor(m_dwBackColor2), true,
                                16);
        return;
    }
    RECT upper = m_rcItem;
    // Three colours split the item at its middle: top 0 and bottom 101 give halves 0..50 and
    // 50..101.
    upper.bottom = (m_rcItem.top + m_rcItem.bottom) / 2;
    CRenderUI::FillGradient(hdc, upper, GetAdjustColor(m_dwBackColor), GetAdjustColor(m_dwBackColor2), true, 8);
    RECT lower = m_rcItem;
    lower.top = upper.bottom;
    CRenderUI::FillGradient(hdc, lower, GetAdjustColor(m_dwBackColor2), GetAdjustColor(m_dwBackColor3), true, 8);
}

void CControlUI::PaintBackgroundImage(HDC hdc) {
    if (m_sBkImage.IsEmpty()) return;
    // An image that fails to draw is forgotten, so it is not tried again on every paint.
    if (!DrawImage(hdc, m_sBkImage.GetData())) m_sBkImage.Empty();
}

void CControlUI::PaintStateImages(HDC) {}
void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hdc) {
    if (m_dwBorderColor == 0 && m_dwFocusBorderColor == 0) return;
    // The focus colour is used only when the control is focused and that colour is set.
    const bool focusColour = m_bFocused && m_dwFocusBorderColor != 0;
    const uint32_t colour = GetAdjustColor(focusColour ? m_dwFocusBorderColor : m_dwBorderColor);
    // Precedence is: a rounded uniform border, then a focused uniform border, then per-side lines,
    // then a plain uniform border. A focused control with a uniform size therefore draws a full
    // rectangle even when sides are set.
    if (m_nBorderSize > 0 && (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0)) {
        CRenderUI::DrawRoundRect(hdc, m_rcItem, m_nBorderSize, m_cxyBorderRound.cx, m_cxyBorderRound.cy, colour);
    } else if (focusColour && m_nBorderSize > 0) {
        CRenderUI::DrawRect(hdc, m_rcItem, m_nBorderSize, colour);
    } else if (m_rcBorderSize.left > 0 || m_rcBorderSize.top > 0 || m_rcBorderSize.right > 0 ||
               m_rcBorderSize.bottom > 0) {
        const RECT& r = m_rcItem;
        if (m_rcBorderSize.left > 0)
            CRenderUI::DrawLine(hdc, {r.left, r.top, r.left, r.bottom}, m_rcBorderSize.left, colour, m_nBorderStyle);
        if (m_rcBorderSize.top > 0)
            CRenderUI::DrawLine(hdc, {r.left, r.top, r.right, r.top}, m_rcBorderSize.top, colour, m_nBorderStyle);
        if (m_rcBorderSize.right > 0) {
            // The right line is shifted inward by its own width; the other lines run along the
            // item's edges.
            const int x = r.right - m_rcBorderSize.right;
            CRenderUI::DrawLine(hdc, {x, r.top, x, r.bottom}, m_rcBorderSize.right, colour, m_nBorderStyle);
        }
        if (m_rcBorderSize.bottom > 0)
            CRenderUI::DrawLine(hdc, {r.left, r.bottom, r.right, r.bottom}, m_rcBorderSize.bottom, colour,
                                m_nBorderStyle);
    } else if (m_nBorderSize > 0) {
        CRenderUI::DrawRect(hdc, m_rcItem, m_nBorderSize, colour);
    }
}

void CControlUI::PaintAfterTree(HDC, const RECT&) {}

bool CControlUI::ClipToAncestors(RECT& rc) const {
    rc = m_rcItem;
    for (CControlUI* p = m_pParent; p; p = p->GetParent()) {
        rc = platform::Intersect(rc, p->GetPos());
        // Stops as soon as an ancestor leaves nothing visible; rc then holds the empty result.
        if (rc.IsEmpty()) return false;
    }
    return !rc.IsEmpty();
}

void CControlUI::Invalidate() {
    if (!IsVisible() || !m_pManager) return;
    RECT rc;
    if (ClipToAncestors(rc)) m_pManager->Invalidate(rc);
}

void CControlUI::RequestLayout() {
    // A hidden control neither flags itself nor repaints. The flag is set here and cleared again
    // by SetPos.
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::RequestParentLayout() {
    // The parent is repainted as well as laid out again. A control without a parent lays out
    // itself instead.
    if (m_pParent) {
        m_pParent->RequestLayout();
        m_pParent->Invalidate();
    } else {
        RequestLayout();
    }
    if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::ApplyAttributeList(const char16_t* list) {
    // name="value" pairs separated by exactly one space; the first pair of
    // another shape ends the list.
    const char16_t* p = list;
    while (p && *p) {
        const char16_t* nameStart = p;
        while (*p && *p != u'=') ++p;
        // A name without '=' ends the list, and nothing is applied for that name.
        if (*p != u'=') return;
        CUiString name(nameStart, static_cast<int>(p - nameStart));
        ++p;
        if (*p != u'"') return;
        ++p;
        const char16_t* valueStart = p;
        while (*p && *p != u'"') ++p;
        if (*p != u'"') return;
        CUiString value(valueStart, static_cast<int>(p - valueStart));
        ++p;
        SetAttribute(name.GetData(), value.GetData());
        // For example, 'width="10" height="20"' sets both. With two spaces between pairs, the
        // second name gets a leading space, and no table knows that name.
        if (*p != u' ') return;
        ++p;
    }
}

void CControlUI::SetBkImage(const char16_t* spec) {
    if (m_sBkImage == (spec ? spec : u"")) return;
    m_sBkImage = spec ? spec : u"";
    Invalidate();
}

void CControlUI::SetBorderRound(int cx, int cy) {
    m_cxyBorderRound = {cx, cy};
    Invalidate();
}

CUiString CControlUI::GetVirtualWnd() const {
    // An unset name is looked up through the ancestors, and is empty at the root.
    if (!m_sVirtualWnd.IsEmpty()) return m_sVirtualWnd;
    return m_pParent ? m_pParent->GetVirtualWnd() : CUiString();
}

void CControlUI::SetVirtualWnd(const char16_t* name) {
    m_sVirtualWnd = name ? name : u"";
    if (m_pManager) m_pManager->UsedVirtualWnd(true);
}

bool CControlUI::DrawImage(HDC hdc, const char16_t* spec, const char16_t* modify) {
    return CRenderUI::DrawImageSpec(hdc, m_pManager, m_rcItem, m_rcPaint, spec, modify);
}

void CControlUI::Notify(const char16_t* type, WPARAM wParam, LPARAM lParam) {
    if (m_pManager) m_pManager->SendNotify(this, type, wParam, lParam);
}

uint32_t CControlUI::GetAdjustColor(uint32_t color) const {
    // The framework always adjusts by (180, 100, 100), which keeps colours.
    return m_bColorHSL ? CRenderUI::AdjustColor(color, 180, 100, 100) : color;
}

void CControlUI::SetBkColor(uint32_t color) {
    if (m_dwBackColor == color) return;
    m_dwBackColor = color;
    Invalidate();
}

void CControlUI::SetBkColor2(uint32_t color) {
    if (m_dwBackColor2 == color) return;
    m_dwBackColor2 = color;
    Invalidate();
}

void CControlUI::SetBkColor3(uint32_t color) {
    if (m_dwBackColor3 == color) return;
    m_dwBackColor3 = color;
    Invalidate();
}

void CControlUI::SetDisabledBkColor(uint32_t color) {
    m_dwDisabledBkColor = color;
    Invalidate();
}

void CControlUI::SetBorderColor(uint32_t color) {
    if (m_dwBorderColor == color) return;
    m_dwBorderColor = color;
    Invalidate();
}

void CControlUI::SetFocusBorderColor(uint32_t color) {
    if (m_dwFocusBorderColor == color) return;
    m_dwFocusBorderColor = color;
    Invalidate();
}

void CControlUI::SetColorHSL(bool hsl) {
    if (m_bColorHSL == hsl) return;
    m_bColorHSL = hsl;
    Invalidate();
}

void CControlUI::SetBorderSize(int size) {
    if (m_nBorderSize == size) return;
    m_nBorderSize = size;
    Invalidate();
}

void CControlUI::SetBorderSize(RECT sides) {
    // Unlike the per-side setters, this one makes no checks, so negative sides are stored too.
    m_rcBorderSize = sides;
    Invalidate();
}

namespace {
void SetSide(CControlUI& c, int& field, int size) {
    // Shared by the four side setters: an equal or negative size is ignored.
    if (size == field || size < 0) return;
    field = size;
    c.Invalidate();
}
}  // namespace

void CControlUI::SetLeftBorderSize(int size) { SetSide(*this, m_rcBorderSize.left, size); }
void CControlUI::SetTopBorderSize(int size) { SetSide(*this, m_rcBorderSize.top, size); }
void CControlUI::SetRightBorderSize(int size) { SetSide(*this, m_rcBorderSize.right, size); }
void CControlUI::SetBottomBorderSize(int size) { SetSide(*this, m_rcBorderSize.bottom, size); }

void CControlUI::SetBorderStyle(int style) {
    // Equal and negative styles are ignored, as with the side sizes.
    if (style == m_nBorderStyle || style < 0) return;
    m_nBorderStyle = style;
    Invalidate();
}

}  // namespace UiLib
