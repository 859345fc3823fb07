/*
 * Holds the per-window state of the control framework: the control tree with a name index over it,
 * focus and Tab order, control timers mapped onto native window timers, notify sinks and message
 * filters, option groups, default attribute lists, style sets, fonts and images. Each manager
 * enters the process-wide s_managers list in Init and leaves it in its destructor, which is how
 * TranslateMessage finds a window's manager. AttachRoot attaches a tree and registers its names. A
 * control that leaves is detached at once and deleted later by DeleteDelayedCleanup. Option-group
 * lists and attribute texts are heap objects kept as raw pointers in string maps and freed by the
 * matching Remove functions.
 */
#include "uilib/core/WindowManagerUI.h"

#include <algorithm>

#include "platform/NativeWindow.h"
#include "uilib/core/ControlUI.h"

namespace UiLib {

// Managers in the order Init registered them; TranslateMessage searches it front to back.
CUiPtrArray CWindowManagerUI::s_managers;

// A named style set: styles in the order they were first added, each with its attribute/value
// pairs in order. Find returns the first style of that name, or null.
struct CWindowManagerUI::StyleSet {
    CUiString name;
    std::vector<std::pair<CUiString, StyleEntries>> styles;
    StyleEntries* Find(const char16_t* styleName) {
        for (auto& [n, entries] : styles)
            if (n == styleName) return &entries;
        return nullptr;
    }
};

namespace {

// The manager's FindControl predicates.
CControlUI* FindFromNameHash(CControlUI* control, void* data) {
    // Records each named control under its name and always returns null, so the traversal never
    // stops early.
    auto* map = static_cast<CUiStringPtrMap*>(data);
    const CUiString name = control->GetName();
    if (!name.IsEmpty()) map->Set(name.GetData(), control);
    return nullptr;  // visit everything
}

CControlUI* FindFromPoint(CControlUI* control, void* data) {
    // Matches any control whose rectangle contains the point; which of several overlapping matches
    // wins depends on the traversal flags the caller passes.
    return control->GetPos().Contains(*static_cast<POINT*>(data)) ? control : nullptr;
}

// State of one Tab walk. focus is the control to move from, and null starts at the first tab stop.
// last ends as the last tab stop visited. prev trails the tab stop before the focus. nextIsIt is
// set once the focus is passed going forward.
struct TabSearch {
    CControlUI* focus = nullptr;
    CControlUI* last = nullptr;
    CControlUI* prev = nullptr;
    bool forward = true;
    bool nextIsIt = false;
};

// Example with tab stops A, B, C in traversal order. Forward from B: A sets prev, B sets nextIsIt,
// C is returned. Backward from B returns prev, A. Backward from A has no prev, so the walk ends
// empty and the caller uses last, C. Forward from C ends empty and the caller restarts with no
// focus, getting A. The focus test comes before the tab-stop test, so the focus need not be a tab
// stop.
CControlUI* FindFromTab(CControlUI* control, void* data) {
    auto* s = static_cast<TabSearch*>(data);
    if (s->focus == control) {
        if (s->forward) s->nextIsIt = true;
        return s->forward ? nullptr : s->prev;
    }
    if (!(control->GetControlFlags() & CTLFLAG_TABSTOP)) return nullptr;
    s->last = control;
    if (s->nextIsIt || !s->focus) return control;
    s->prev = control;
    return nullptr;
}

}  // namespace

// ---- Process-wide ------------------------------------------------------------

int CWindowManagerUI::GetManagerCount() { return s_managers.GetSize(); }

// ---- Life cycle ----------------------------------------------------------------

CWindowManagerUI::CWindowManagerUI() = default;

CWindowManagerUI::~CWindowManagerUI() {
    // Pending deletions go first. The name map is emptied before the tree it points into is
    // deleted. Removal from s_managers comes last, so TranslateMessage can no longer reach this
    // manager.
    DeleteDelayedCleanup();
    m_mNameHash.RemoveAll();
    delete m_pRoot;
    m_pRoot = nullptr;
    m_fonts.RemoveAll();
    RemoveAllImages();
    RemoveAllDefaultAttributeList();
    RemoveAllOptionGroups();
    RemoveAllTimers();
    RemoveAllStyles();
    HideShownTooltip();
    m_offscreen.reset();
    const int index = s_managers.Find(this);
    if (index >= 0) s_managers.Remove(index);
}

// Registers the manager only once, so a repeated Init adds no second entry. The skin source is
// replaced only when a context is given.
void CWindowManagerUI::Init(platform::NativeWindow* window, CUiContext* context) {
    m_pWindow = window;
    m_context = context;
    if (context) SetSkinSource(&context->skin);
    if (s_managers.Find(this) < 0) s_managers.Add(this);
}

void CWindowManagerUI::SetSkinSource(CSkinSource* source) {
    m_skin = source;
    m_images.SetSource(source);
}

// Focus is dropped while the old tree is still attached, so its kill-focus event and notify still
// reach it. Every event pointer is then cleared. The old root is detached and queued, not deleted
// here: it is freed on WM_DELAYED_CLEANUP, at the next Render or in the destructor. The three
// flags make the next paint lay out the tree, send windowinit and choose a first focus.
bool CWindowManagerUI::AttachRoot(CControlUI* root) {
    if (!root) return false;
    SetFocus(nullptr);
    m_pEventKey = m_pEventHover = m_pEventClick = m_pTipSilenced = nullptr;
    if (m_pRoot) {
        m_aPostPaintControls.Empty();
        QueueDelayedCleanup(m_pRoot);
    }
    m_pRoot = root;
    m_bUpdateNeeded = true;
    m_bFirstLayout = true;
    m_bFocusNeeded = true;
    m_shadow.Create(this);
    InitControls(root);
    return true;
}

void CWindowManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
    if (!control) return;
    // Keeps the control's current parent unless one is given, then adds the subtree's named
    // controls to m_mNameHash.
    control->SetManager(this, parent ? parent : control->GetParent(), true);
    control->FindControl(FindFromNameHash, &m_mNameHash, 0);
}

// Only marks the layout stale; the layout itself runs during the next paint.
void CWindowManagerUI::RequestLayout() { m_bUpdateNeeded = true; }

CControlUI* CWindowManagerUI::FindControl(const char16_t* name) const {
    // Only names registered through InitControls are found; a null name gives null.
    if (!name) return nullptr;
    return static_cast<CControlUI*>(const_cast<CUiStringPtrMap&>(m_mNameHash).Find(name));
}

CControlUI* CWindowManagerUI::FindControl(POINT pt) const {
    // Client-coordinate hit test over visible, hit-testable controls; null without a root.
    if (!m_pRoot) return nullptr;
    return m_pRoot->FindControl(FindFromPoint, &pt, FINDCTL_VISIBLE | FINDCTL_HITTEST | FINDCTL_TOP_FIRST);
}

bool CWindowManagerUI::BelongsHere(const CControlUI* control) const {
    // Null never counts as belonging here.
    return control && control->GetManager() == this;
}

// Clears every pointer the manager keeps to a departing control: event, hover, tip-silencing and
// focus pointers, its timers, and its post-paint registration. Its name entry goes only if the
// name still maps to this very control, so a newer control with the same name keeps its entry.
void CWindowManagerUI::CollectDelayedCleanup(CControlUI* control) {
    if (control == m_pEventKey) m_pEventKey = nullptr;
    if (control == m_pEventHover) m_pEventHover = nullptr;
    if (control == m_pTipSilenced) m_pTipSilenced = nullptr;
    if (control == m_pEventClick) m_pEventClick = nullptr;
    if (control == m_pFocus) m_pFocus = nullptr;
    KillTimer(control);
    const CUiString name = control->GetName();
    if (!name.IsEmpty() && m_mNameHash.Find(name.GetData()) == control) m_mNameHash.Remove(name.GetData());
    RemovePostPaintControl(control);
}

void CWindowManagerUI::QueueDelayedCleanup(CControlUI* control) {
    // The null parent detaches the control now; the posted message runs DeleteDelayedCleanup from
    // ProcessMessage. Without a window, the control waits for the next Render or for the
    // destructor.
    control->SetManager(this, nullptr, false);
    m_aDelayedCleanup.Add(control);
    if (m_pWindow) m_pWindow->PostMessage(platform::WM_DELAYED_CLEANUP, 0, 0);
}

void CWindowManagerUI::DeleteDelayedCleanup() {
    // Each entry is taken out before it is deleted, and the queue is checked again every round, so
    // controls queued while a destructor runs are deleted in the same call.
    while (!m_aDelayedCleanup.IsEmpty()) {
        auto* control = static_cast<CControlUI*>(m_aDelayedCleanup.GetAt(0));
        m_aDelayedCleanup.Remove(0);
        delete control;
    }
}

bool CWindowManagerUI::AddPostPaintControl(CControlUI* control) { return m_aPostPaintControls.Add(control); }

bool CWindowManagerUI::RemovePostPaintControl(CControlUI* control) {
    const int index = m_aPostPaintControls.Find(control);
    // Removes the first registration only; returns false when the control was not registered.
    return index >= 0 && m_aPostPaintControls.Remove(index);
}

// ---- Sinks and filters -----------------------------------------------------------

namespace {
bool RemoveFirst(CUiPtrArray& array, const void* item) {
    // Removes the first occurrence only, so an item added twice must be removed twice; returns
    // false when absent.
    const int index = array.Find(item);
    return index >= 0 && array.Remove(index);
}
}  // namespace

// None of the Add functions looks for an existing entry before adding.
bool CWindowManagerUI::AddNotifySink(INotifyUI* sink) { return m_aNotifiers.Add(sink); }
bool CWindowManagerUI::RemoveNotifySink(INotifyUI* sink) { return RemoveFirst(m_aNotifiers, sink); }
bool CWindowManagerUI::AddPreMessageFilter(IMessageFilterUI* f) { return m_aPreMessageFilters.Add(f); }
bool CWindowManagerUI::RemovePreMessageFilter(IMessageFilterUI* f) { return RemoveFirst(m_aPreMessageFilters, f); }
bool CWindowManagerUI::AddMessageFilter(IMessageFilterUI* f) { return m_aMessageFilters.Add(f); }
bool CWindowManagerUI::RemoveMessageFilter(IMessageFilterUI* f) { return RemoveFirst(m_aMessageFilters, f); }
bool CWindowManagerUI::AddTranslateAccelerator(ITranslateAccelerator* t) { return m_aTranslateAccelerators.Add(t); }
bool CWindowManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* t) {
    return RemoveFirst(m_aTranslateAccelerators, t);
}

// ---- Focus -------------------------------------------------------------------------

void CWindowManagerUI::SetFocus(CControlUI* control) {
    // Only a shown window takes the keyboard: X refuses focus for unmapped
    // windows, and a first paint must not steal it for a hidden one.
    if (m_pWindow && control != m_pFocus && !m_pWindow->HasFocus() && m_pWindow->IsVisible()) m_pWindow->SetFocus();
    // Setting the current focus again stops here, after the window-focus step above.
    if (control == m_pFocus) return;
    if (m_pFocus) {
        CControlUI* old = m_pFocus;
        // The old control's kill-focus event names the new control as sender; m_pFocus is cleared
        // only after the killfocus notify.
        TControlEvent event = StampedEvent(CTLEVENT_KILLFOCUS, control, POINT{}, 0);
        old->Event(event);
        SendNotify(old, u"killfocus");
        m_pFocus = nullptr;
    }
    // A null, foreign, hidden or disabled target leaves no control focused, since the old focus is
    // already gone.
    if (!control || !BelongsHere(control) || !control->IsVisible() || !control->IsEnabled()) return;
    m_pFocus = control;
    SendEvent(control, CTLEVENT_SETFOCUS);
    SendNotify(control, u"setfocus");
}

bool CWindowManagerUI::SetNextTabControl(bool forward) {
    // While a layout is pending, a forward move is deferred: the paint's ApplyFocusNeeded later
    // runs a backward walk instead. Otherwise one walk starts from the current focus. If it finds
    // nothing, forward wraps to the first tab stop and backward to the last one visited. The
    // result is true whenever there is a root, even if no tab stop exists.
    if (m_bUpdateNeeded && forward) {
        m_bFocusNeeded = true;
        if (m_pWindow) m_pWindow->Invalidate();
        return true;
    }
    if (!m_pRoot) return false;
    const unsigned flags = FINDCTL_VISIBLE | FINDCTL_ENABLED | FINDCTL_ME_FIRST;
    TabSearch first;
    first.focus = m_pFocus;
    first.forward = forward;
    CControlUI* found = m_pRoot->FindControl(FindFromTab, &first, flags);
    if (!found) {
        if (forward) {
            TabSearch wrap;  // from the top of the tree
            found = m_pRoot->FindControl(FindFromTab, &wrap, flags);
        } else {
            found = first.last;
        }
    }
    if (found) SetFocus(found);
    m_bFocusNeeded = false;
    return true;
}

void CWindowManagerUI::RequestTabStopFocus() {
    // Defers like SetNextTabControl, in either direction. The later backward walk returns the
    // first tab stop when nothing has focus, because FindFromTab returns the first tab stop
    // whenever focus is null.
    if (m_bUpdateNeeded) {
        m_bFocusNeeded = true;
        if (m_pWindow) m_pWindow->Invalidate();
        return;
    }
    SetNextTabControl(false);
}

// ---- Timers ----------------------------------------------------------------------------

bool CWindowManagerUI::SetTimer(CControlUI* control, uintptr_t key, uint32_t elapse) {
    for (auto& t : m_aTimers) {
        // A record for the same control, window and key is reused. A live one makes the call fail;
        // a killed one is restarted on its old native id.
        if (t->pSender != control || t->hWnd != m_pWindow || t->nLocalID != key) continue;
        if (!t->bKilled) return false;
        if (m_pWindow && !m_pWindow->SetTimer(t->uWinTimer, elapse)) return false;
        t->bKilled = false;
        return true;
    }
    // Native ids cycle modulo kMaxControlTimerId, one per record; the control's own key travels
    // separately as nLocalID.
    m_uTimerID = (m_uTimerID + 1) % kMaxControlTimerId;
    // Without a window (off-screen) the record is all there is; its events
    // come through ProcessMessage(WM_TIMER) like a window's would.
    if (m_pWindow && !m_pWindow->SetTimer(m_uTimerID, elapse)) return false;
    auto t = std::make_unique<TControlTimer>();
    t->pSender = control;
    t->nLocalID = key;
    t->hWnd = m_pWindow;
    t->uWinTimer = m_uTimerID;
    m_aTimers.push_back(std::move(t));
    return true;
}

bool CWindowManagerUI::KillTimer(CControlUI* control, uintptr_t key) {
    for (auto& t : m_aTimers) {
        // Stops the timer and marks the record killed but keeps it, so SetTimer can restart it and
        // WM_TIMER drops ticks already queued. Returns false when no live timer matched.
        if (t->pSender != control || t->hWnd != m_pWindow || t->nLocalID != key || t->bKilled) continue;
        if (m_pWindow && m_pWindow->IsWindow()) m_pWindow->KillTimer(t->uWinTimer);
        t->bKilled = true;
        return true;
    }
    return false;
}

void CWindowManagerUI::KillTimer(CControlUI* control) {
    auto gone = [&](const std::unique_ptr<TControlTimer>& t) {
        // Removes every record of the control for this window, live or killed, and stops the live
        // ones; CollectDelayedCleanup uses this when a control goes away.
        if (t->pSender != control || t->hWnd != m_pWindow) return false;
        if (!t->bKilled && m_pWindow && m_pWindow->IsWindow()) m_pWindow->KillTimer(t->uWinTimer);
        return true;
    };
    m_aTimers.erase(std::remove_if(m_aTimers.begin(), m_aTimers.end(), gone), m_aTimers.end());
}

void CWindowManagerUI::RemoveAllTimers() {
    for (auto& t : m_aTimers)
        if (!t->bKilled && m_pWindow && m_pWindow->IsWindow()) m_pWindow->KillTimer(t->uWinTimer);
    m_aTimers.clear();
}

uintptr_t CWindowManagerUI::GetNativeTimerId(CControlUI* control, uintptr_t key) const {
    // Returns the native id of a live timer, or 0 when none matches; the window is not compared
    // here.
    for (const auto& t : m_aTimers)
        if (t->pSender == control && t->nLocalID == key && !t->bKilled) return t->uWinTimer;
    return 0;
}

// ---- Notifications and events ---------------------------------------------------------------

void CWindowManagerUI::SendNotify(CControlUI* control, const char16_t* type, WPARAM wParam, LPARAM lParam) {
    TNotifyMsg msg;
    msg.pSender = control;
    msg.sType = type;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg);
}

void CWindowManagerUI::SendNotify(TNotifyMsg& msg) {
    // Each notify is stamped with the last pointer position and the time.
    msg.ptMouse = m_ptLastMousePos;
    msg.dwTimestamp = static_cast<uint32_t>(platform::MonotonicMs());
    if (m_bUsedVirtualWnd && msg.pSender) msg.sVirtualWnd = msg.pSender->GetVirtualWnd();
    // The sender's own OnNotify handler runs first. If it returns true, no sink sees the message.
    if (msg.pSender && !msg.pSender->OnNotify.IsEmpty() && msg.pSender->OnNotify(&msg)) return;
    // A sink may add or remove sinks while it runs.
    CUiPtrArray sinks = m_aNotifiers;
    for (int i = 0; i < sinks.GetSize(); ++i) static_cast<INotifyUI*>(sinks.GetAt(i))->Notify(msg);
}

TControlEvent CWindowManagerUI::StampedEvent(int type, CControlUI* sender, POINT pt, uint16_t keyState,
                                             WPARAM wParam, LPARAM lParam) {
    TControlEvent event;
    event.Type = type;
    event.pSender = sender;
    event.dwTimestamp = static_cast<uint32_t>(platform::MonotonicMs());
    event.ptMouse = pt;
    event.wKeyState = keyState;
    event.wParam = wParam;
    event.lParam = lParam;
    return event;
}

void CWindowManagerUI::SendEvent(CControlUI* control, int type, WPARAM wParam, LPARAM lParam) {
    if (!control) return;
    TControlEvent event = StampedEvent(type, control, m_ptLastMousePos, m_wKeyState, wParam, lParam);
    // Key events carry wParam truncated to 16 bits in chKey, for each type from CTLEVENT_KEYDOWN
    // to CTLEVENT_SYSKEY.
    if (type >= CTLEVENT_KEYDOWN && type <= CTLEVENT_SYSKEY) event.chKey = static_cast<char16_t>(wParam);
    control->Event(event);
}

// ---- Invalidation ----------------------------------------------------------------------------

void CWindowManagerUI::Invalidate(const RECT& rc) {
    if (m_pWindow) m_pWindow->Invalidate(&rc);
    // Only the latest rectangle is kept; a layered window's OnPaint unions it into the repaint
    // area and resets it.
    m_rcLastInvalidate = rc;
}

void CWindowManagerUI::SetCursor(platform::CursorKind kind) {
    if (m_pWindow) m_pWindow->SetCursor(kind);
}

// ---- Window attributes ------------------------------------------------------------------------

void CWindowManagerUI::SetInitSize(int cx, int cy) {
    m_szInitWindowSize = {cx, cy};
    // The window is resized only before a root is attached; after that the size is just stored.
    if (!m_pRoot && m_pWindow)
        m_pWindow->SetWindowPos(platform::HWND_TOP, 0, 0, cx, cy,
                                platform::SWP_NOMOVE | platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
}

// Example: 300 is stored as 255, and -5 as 0.
void CWindowManagerUI::SetTransparent(int alpha) {
    // X has no whole-window constant opacity without a compositor's help:
    // the value is kept, as it is where the system lacks the call.
    m_nAlpha = std::clamp(alpha, 0, 255);
}

// ---- Option groups ----------------------------------------------------------------------------

bool CWindowManagerUI::AddOptionGroup(const char16_t* group, CControlUI* control) {
    if (!group || !control) return false;
    auto* list = static_cast<CUiPtrArray*>(m_mOptionGroups.Find(group));
    if (list) {
        // A control already in the group is refused.
        if (list->Find(control) >= 0) return false;
        return list->Add(control);
    }
    // The new list stays owned by the unique_ptr until the map has taken it, so a failed Add or
    // Insert frees it. After that the map holds the raw pointer, freed in RemoveOptionGroup or
    // RemoveAllOptionGroups.
    auto fresh = std::make_unique<CUiPtrArray>();
    if (!fresh->Add(control)) return false;
    if (!m_mOptionGroups.Insert(group, fresh.get())) return false;
    fresh.release();
    return true;
}

CUiPtrArray* CWindowManagerUI::GetOptionGroup(const char16_t* group) {
    return group ? static_cast<CUiPtrArray*>(m_mOptionGroups.Find(group)) : nullptr;
}

void CWindowManagerUI::RemoveOptionGroup(const char16_t* group, CControlUI* control) {
    CUiPtrArray* list = GetOptionGroup(group);
    if (!list) return;
    RemoveFirst(*list, control);
    // An emptied group is freed and its name removed, so this function never leaves an empty list
    // behind.
    if (list->IsEmpty()) {
        delete list;
        m_mOptionGroups.Remove(group);
    }
}

void CWindowManagerUI::RemoveAllOptionGroups() {
    // The condition declares key and stops at the first null from GetAt. Each list is freed before
    // the map entries are dropped.
    for (int i = 0; const char16_t* key = m_mOptionGroups.GetAt(i); ++i)
        delete static_cast<CUiPtrArray*>(m_mOptionGroups.Find(key));
    m_mOptionGroups.RemoveAll();
}

// ---- Default attribute lists and styles ----------------------------------------------------------

void CWindowManagerUI::AddDefaultAttributeList(const char16_t* className, const char16_t* list) {
    // The first registration wins: a list already held for the class is kept and the new one
    // ignored. A null list is stored as empty.
    if (!className || m_mDefaultAttrs.Find(className)) return;
    auto text = std::make_unique<CUiString>(list ? list : u"");
    if (m_mDefaultAttrs.Insert(className, text.get())) text.release();
}

CUiString CWindowManagerUI::GetDefaultAttributeList(const char16_t* className) const {
    if (!className) return {};
    auto* text = static_cast<CUiString*>(const_cast<CUiStringPtrMap&>(m_mDefaultAttrs).Find(className));
    // An unknown class gives an empty string, the same as a class registered with an empty list.
    return text ? *text : CUiString();
}

bool CWindowManagerUI::RemoveDefaultAttributeList(const char16_t* className) {
    auto* text = className ? static_cast<CUiString*>(m_mDefaultAttrs.Find(className)) : nullptr;
    if (!text) return false;
    delete text;
    return m_mDefaultAttrs.Remove(className);
}

void CWindowManagerUI::RemoveAllDefaultAttributeList() {
    for (int i = 0; const char16_t* key = m_mDefaultAttrs.GetAt(i); ++i)
        delete static_cast<CUiString*>(m_mDefaultAttrs.Find(key));
    m_mDefaultAttrs.RemoveAll();
}

void CWindowManagerUI::AddStyleAttribute(const char16_t* setName, const char16_t* styleName,
                                         const char16_t* attribute, const char16_t* value) {
    // The set and the style are created on first use. Attributes are appended, so adding one twice
    // keeps both pairs in order.
    StyleSet* set = nullptr;
    for (auto& s : m_styleSets)
        if (s->name == setName) set = s.get();
    if (!set) {
        m_styleSets.push_back(std::make_unique<StyleSet>());
        set = m_styleSets.back().get();
        set->name = setName;
    }
    StyleEntries* entries = set->Find(styleName);
    if (!entries) {
        set->styles.push_back({styleName, {}});
        entries = &set->styles.back().second;
    }
    entries->push_back({attribute, value});
}

bool CWindowManagerUI::HasStyleSet(const char16_t* setName) const {
    for (const auto& s : m_styleSets)
        if (s->name == setName) return true;
    return false;
}

void CWindowManagerUI::InheritStyleSet(const char16_t* setName, const char16_t* from) {
    for (const auto& s : m_styleSets) {
        if (s->name != from) continue;
        // Copied first because AddStyleAttribute appends to m_styleSets and to a set's styles
        // while the loop runs, for example when setName equals from. An unknown source leaves
        // setName uncreated.
        const auto styles = s->styles;
        for (const auto& [styleName, entries] : styles)
            for (const auto& [attribute, value] : entries)
                AddStyleAttribute(setName, styleName.GetData(), attribute.GetData(), value.GetData());
        return;
    }
}

// Null selects no set.
void CWindowManagerUI::SetCurrentStyleName(const char16_t* setName) { m_sCurrentStyle = setName ? setName : u""; }

const CUiString& CWindowManagerUI::GetFirstStyleSetName() const {
    // A static empty string gives a reference that stays valid when no set exists.
    static const CUiString empty;
    return m_styleSets.empty() ? empty : m_styleSets.front()->name;
}

// Only the current set is searched, with no fallback to other sets; null when no set has the
// current name.
const CWindowManagerUI::StyleEntries* CWindowManagerUI::GetStyle(const char16_t* styleName) const {
    for (const auto& s : m_styleSets)
        if (s->name == m_sCurrentStyle.GetData()) return s->Find(styleName);
    return nullptr;
}

void CWindowManagerUI::RemoveAllStyles() {
    m_styleSets.clear();
    m_sCurrentStyle.Empty();
}

// ---- Fonts and images -------------------------------------------------------------------------------

TFontInfo* CWindowManagerUI::GetFont(int index) { return m_fonts.GetFont(index); }

HFONT CWindowManagerUI::AddFont(const char16_t* face, int size, bool bold, bool underline, bool italic) {
    return m_fonts.AddFont(face, size, bold, underline, italic);
}

void CWindowManagerUI::SetDefaultFont(const char16_t* face, int size, bool bold, bool underline, bool italic) {
    m_fonts.SetDefaultFont(face, size, bold, underline, italic);
}

HFONT CWindowManagerUI::FindFont(const char16_t* face, int size, bool bold, bool underline, bool italic) const {
    return m_fonts.FindFont(face, size, bold, underline, italic);
}

TFontInfo* CWindowManagerUI::GetFontInfo(HFONT font) {
    TFontInfo* info = m_fonts.FindFontInfo(font);
    // An unknown handle falls back to the default font's info.
    return info ? info : m_fonts.GetDefaultFont();
}

const TImageInfo* CWindowManagerUI::AddImage(const char16_t* name, const char16_t* type, uint32_t mask) {
    return m_images.AddImage(name, type, mask);
}

const TImageInfo* CWindowManagerUI::GetImageEx(const char16_t* name, const char16_t* type, uint32_t mask) {
    // Names that failed once are not loaded again until RemoveAllImages. A loaded image is checked
    // first, so a later successful AddImage under the same name wins over the failure record.
    if (!name || !*name) return nullptr;
    if (const TImageInfo* hit = m_images.GetImage(name)) return hit;
    if (m_failedImages.count(name)) return nullptr;
    const TImageInfo* image = m_images.GetImageEx(name, type, mask);
    if (!image) m_failedImages.insert(name);
    return image;
}

void CWindowManagerUI::RemoveAllImages() {
    m_images.RemoveAllImages();
    m_failedImages.clear();
}

}  // namespace UiLib
