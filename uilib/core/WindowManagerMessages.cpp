// CWindowManagerUI: native messages to control events. This is the one
// place where window input becomes control input.
#include <vector>

#include "platform/NativeWindow.h"
#include "uilib/core/ControlUI.h"
#include "uilib/core/WindowManagerUI.h"

namespace UiLib {

using namespace platform;

namespace {

// Splits lParam into the client or screen point that the message carries.
POINT PointOf(LPARAM lParam) { return {GetXLParam(lParam), GetYLParam(lParam)}; }

// Queued input in the Windows sense: what a message loop would see before
// the window procedure.
bool IsQueuedInput(uint32_t msg) {
    // Keyboard messages from WM_KEYDOWN and mouse messages from WM_MOUSEMOVE, each up to its upper
    // bound, plus WM_TIMER; anything else is left to the caller.
    return (msg >= WM_KEYDOWN && msg <= 0x0109) || (msg >= WM_MOUSEMOVE && msg <= 0x020E) || msg == WM_TIMER;
}

// ch is the upper-cased key being searched for. pickNext turns true once a control with that
// shortcut has been visited, so that control or the next acceptable one is returned.
struct ShortcutSearch {
    char16_t ch = 0;
    bool pickNext = false;
};

// Only ASCII a to z are mapped, for example u'q' to u'Q'; every other character comes back as is.
char16_t UpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Hidden controls neither match nor end the search.
CControlUI* FindFromShortcut(CControlUI* control, void* data) {
    if (!control->IsVisible()) return nullptr;
    auto* s = static_cast<ShortcutSearch*>(data);
    // A matching control that is not a label is returned at once, because pickNext has just been
    // set. A matching label returns null instead, so the next visited control whose class name
    // does not contain LabelUI is returned, whatever its own shortcut.
    if (s->ch == UpperAscii(control->GetShortcut())) s->pickNext = true;
    // A label never takes the shortcut itself: it hands it to the next
    // control.
    if (CUiString(control->GetClass()).Find(u"LabelUI") >= 0) return nullptr;
    return s->pickNext ? control : nullptr;
}

}  // namespace

// Only the first manager in s_managers attached to the target window is used, and only its first
// accelerator is consulted; a 0 from it marks the message as consumed. Otherwise the pre-filters
// and Tab/Alt handling of PreTranslate decide, and the LRESULT is dropped.
bool CWindowManagerUI::TranslateMessage(NativeWindow* target, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (!target || !IsQueuedInput(msg)) return false;
    for (int i = 0; i < s_managers.GetSize(); ++i) {
        auto* m = static_cast<CWindowManagerUI*>(s_managers.GetAt(i));
        if (m->m_pWindow != target) continue;
        if (!m->m_aTranslateAccelerators.IsEmpty()) {
            TQueuedMsg q{msg, wParam, lParam};
            if (static_cast<ITranslateAccelerator*>(m->m_aTranslateAccelerators.GetAt(0))->TranslateMessage(&q) == 0)
                return true;
        }
        LRESULT result = 0;
        return m->PreTranslate(msg, wParam, lParam, result);
    }
    return false;
}

// m_wKeyState persists across messages. Keyboard messages update Shift, Ctrl and Alt from the key
// that changed. Mouse messages from WM_MOUSEMOVE to WM_MBUTTONDBLCLK set Shift, Ctrl and both
// buttons from the MK_ flags in wParam, and leave Alt as it was.
void CWindowManagerUI::TrackKeyState(uint32_t msg, WPARAM wParam) {
    auto set = [&](uint16_t bit, bool on) { m_wKeyState = on ? (m_wKeyState | bit) : (m_wKeyState & ~bit); };
    switch (msg) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: {
            const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
            if (wParam == VK_SHIFT) set(KEYSTATE_SHIFT, down);
            if (wParam == VK_CONTROL) set(KEYSTATE_CONTROL, down);
            if (wParam == VK_MENU) set(KEYSTATE_ALT, down);
            break;
        }
        default:
            if (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK) {
                set(KEYSTATE_SHIFT, wParam & MK_SHIFT);
                set(KEYSTATE_CONTROL, wParam & MK_CONTROL);
                set(KEYSTATE_LBUTTON, wParam & MK_LBUTTON);
                set(KEYSTATE_RBUTTON, wParam & MK_RBUTTON);
            }
            break;
    }
}

// Runs before the window procedure. Returning true tells TranslateMessage the message was
// consumed.
bool CWindowManagerUI::PreTranslate(uint32_t msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The copy keeps the loop stable if a filter adds or removes filters while it runs.
    CUiPtrArray filters = m_aPreMessageFilters;
    for (int i = 0; i < filters.GetSize(); ++i) {
        bool handled = false;
        result = static_cast<IMessageFilterUI*>(filters.GetAt(i))->ProcessMessage(msg, wParam, lParam, handled);
        if (handled) return true;
    }
    TrackKeyState(msg, wParam);
    switch (msg) {
        case WM_KEYDOWN:
            // Tab stays with a visible, enabled focused control whose class name contains
            // RichEditUI, so it can insert the character itself.
            if (wParam != VK_TAB) return false;
            if (m_pFocus && m_pFocus->IsVisible() && m_pFocus->IsEnabled() &&
                CUiString(m_pFocus->GetClass()).Find(u"RichEditUI") >= 0)
                return false;
            // Shift+Tab moves backward, Tab forward; the key is consumed either way.
            SetNextTabControl((m_wKeyState & KEYSTATE_SHIFT) == 0);
            return true;
        // The focused control sees Alt+key with no sender and the key in chKey. Returning false
        // lets the message go on to the window.
        case WM_SYSKEYDOWN:
            if (m_pFocus) {
                TControlEvent event = StampedEvent(CTLEVENT_SYSKEY, nullptr, m_ptLastMousePos, m_wKeyState);
                event.chKey = static_cast<char16_t>(wParam);
                m_pFocus->Event(event);
            }
            return false;
        case WM_SYSCHAR:
            return OnSysChar(wParam);
        default: return false;
    }
}

// Alt+character: the first enabled match from FindFromShortcut gets focus and is activated, and
// the character is consumed. Without a match it goes on.
bool CWindowManagerUI::OnSysChar(WPARAM ch) {
    if (!m_pRoot) return false;
    ShortcutSearch s;
    s.ch = UpperAscii(static_cast<char16_t>(ch));
    CControlUI* found = m_pRoot->FindControl(FindFromShortcut, &s, FINDCTL_ENABLED | FINDCTL_ME_FIRST | FINDCTL_TOP_FIRST);
    if (!found) return false;
    found->SetFocus();
    found->Activate();
    return true;
}

// Returns true when the message is handled here, with result set. Filters see the message first,
// and the first filter that reports it handled supplies the result.
bool CWindowManagerUI::ProcessMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!m_pWindow) return false;
    CUiPtrArray filters = m_aMessageFilters;
    for (int i = 0; i < filters.GetSize(); ++i) {
        bool handled = false;
        LRESULT r = static_cast<IMessageFilterUI*>(filters.GetAt(i))->ProcessMessage(msg, wParam, lParam, handled);
        if (handled) {
            result = r;
            return true;
        }
    }
    TrackKeyState(msg, wParam);
    switch (msg) {
        // Layout is only requested; it runs in the next paint.
        case WM_SIZE:
            if (m_pFocus) SendEvent(m_pFocus, CTLEVENT_WINDOWSIZE);
            if (m_pRoot) m_pRoot->RequestLayout();
            m_bUpdateNeeded = true;
            return true;
        case WM_PAINT:
            OnPaint();
            return true;
        // Ends hover and any pending click and drops focus, then returns false so the window's
        // default close handling still runs.
        case WM_CLOSE:
            if (m_pEventHover) SendEvent(m_pEventHover, CTLEVENT_MOUSELEAVE);
            if (m_pEventClick) SendEvent(m_pEventClick, CTLEVENT_BUTTONUP);
            SetFocus(nullptr);
            return false;
        case WM_ERASEBKGND:
            // Reports the background as erased.
            result = 1;
            return true;
        case WM_SETCURSOR: {
            // Outside the client area the system cursor applies. During a mouse capture the
            // message is taken without changing the cursor.
            if (LoWord(static_cast<uintptr_t>(lParam)) != HTCLIENT) return false;
            if (m_bMouseCapture) return true;
            POINT pt = m_ptLastMousePos;
            // Where the platform can read the pointer directly, its current position is used
            // instead of the last recorded one.
            if (m_context && m_context->windows.Has(Capability::GlobalPointer))
                pt = m_pWindow->ScreenToClient(m_context->windows.GetCursorPos());
            CControlUI* control = FindControl(pt);
            // Only controls with CTLFLAG_SETCURSOR choose a cursor; otherwise default handling
            // applies.
            if (!control || !(control->GetControlFlags() & CTLFLAG_SETCURSOR)) return false;
            TControlEvent event = StampedEvent(CTLEVENT_SETCURSOR, control, pt, m_wKeyState, wParam, lParam);
            control->Event(event);
            return true;
        }
        case WM_SYSCOMMAND:
            // The low four bits of a system command are masked off before comparing. A restore
            // makes the next layered paint cover the whole client area.
            if ((wParam & 0xFFF0) == SC_RESTORE) m_bFullRepaint = true;
            return true;
        case WM_CONTEXTMENU: {
            // lParam holds screen coordinates here.
            m_ptLastMousePos = m_pWindow->ScreenToClient(PointOf(lParam));
            if (!m_pEventClick) return false;
            // A context menu ends a pending click: capture and click target are cleared before the
            // event, so the control gets no button-up later. lParam carries the control pointer.
            m_pWindow->ReleaseCapture();
            CControlUI* click = m_pEventClick;
            m_bMouseCapture = false;
            m_pEventClick = nullptr;
            TControlEvent event = StampedEvent(CTLEVENT_CONTEXTMENU, click, m_ptLastMousePos,
                                               static_cast<uint16_t>(wParam), 0, reinterpret_cast<LPARAM>(click));
            click->Event(event);
            return false;
        }
        case WM_KEYDOWN:
            if (m_pFocus) {
                CControlUI* focus = m_pFocus;
                SendEvent(focus, CTLEVENT_KEYDOWN, wParam, lParam);
                // Read after the event, so if the handler moved focus, the key-up goes to the new
                // focus.
                m_pEventKey = m_pFocus;
            }
            return false;
        case WM_KEYUP:
            if (m_pEventKey) {
                // Cleared before sending, so a handler that starts another key sequence is not
                // overwritten.
                CControlUI* key = m_pEventKey;
                m_pEventKey = nullptr;
                SendEvent(key, CTLEVENT_KEYUP, wParam, lParam);
            }
            return false;
        case WM_CHAR:
            if (m_pFocus) SendEvent(m_pFocus, CTLEVENT_CHAR, wParam, lParam);
            return false;
        case WM_TIMER:
            // The caret timer is not a control timer.
            if (wParam == kCaretTimerId) return false;
            for (auto& t : m_aTimers) {
                // The first live record of this window with that native id gets the tick, with its
                // own key as wParam. Ticks of killed timers are dropped.
                if (t->hWnd != m_pWindow || t->uWinTimer != wParam || t->bKilled) continue;
                SendEvent(t->pSender, CTLEVENT_TIMER, t->nLocalID, lParam);
                break;
            }
            return false;
        case WM_MOUSEMOVE:
            OnMouseMove(PointOf(lParam));
            return false;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            OnButtonPress(msg, wParam, PointOf(lParam));
            return false;
        case WM_LBUTTONUP:
            OnButtonUp(wParam, PointOf(lParam));
            return false;
        case WM_MOUSEWHEEL: {
            // Wheel coordinates are in screen space.
            m_ptLastMousePos = m_pWindow->ScreenToClient(PointOf(lParam));
            CControlUI* control = FindControl(m_ptLastMousePos);
            if (control && BelongsHere(control)) {
                // Only the sign counts, one line per message: -120 gives SB_LINEDOWN and 120 gives
                // SB_LINEUP.
                const int delta = static_cast<int16_t>(HiWord(wParam));
                SendEvent(control, CTLEVENT_SCROLLWHEEL, delta < 0 ? SB_LINEDOWN : SB_LINEUP, lParam);
            }
            // A synthetic move at the same point re-runs hover tracking after the scroll.
            m_pWindow->SendMessage(WM_MOUSEMOVE, 0, MakeLParam(m_ptLastMousePos.x, m_ptLastMousePos.y));
            return false;
        }
        case WM_MOUSEHOVER:
            // Handled here; OnMouseHover has cleared the tracking flag so the next move re-arms
            // it.
            OnMouseHover(PointOf(lParam));
            return true;
        case WM_MOUSELEAVE: {
            HideShownTooltip();
            m_pTipSilenced = nullptr;
            const bool armed = m_bMouseTracking;
            m_bMouseTracking = false;
            // Only when tracking was armed, a synthetic move with the point packed in -1 lets
            // OnMouseMove re-resolve the hovered control.
            if (armed) m_pWindow->SendMessage(WM_MOUSEMOVE, 0, static_cast<LPARAM>(-1));
            return false;
        }
        case kStyleChangedMessage: {
            if (!m_pRoot) return false;
            // All controls are gathered first, so the traversal is finished before any handler
            // runs.
            std::vector<CControlUI*> all;
            m_pRoot->FindControl(
                [](CControlUI* c, void* data) -> CControlUI* {
                    static_cast<std::vector<CControlUI*>*>(data)->push_back(c);
                    return nullptr;
                },
                &all, FINDCTL_ME_FIRST);
            for (CControlUI* c : all) SendEvent(c, CTLEVENT_STYLECHANGED, wParam, lParam);
            return false;
        }
        case WM_DELAYED_CLEANUP:
            DeleteDelayedCleanup();
            return false;
        default: return false;
    }
}

void CWindowManagerUI::OnMouseMove(POINT pt) {
    // Arms hover and leave reports once; OnMouseHover and WM_MOUSELEAVE clear the flag so the next
    // move arms them again.
    if (!m_bMouseTracking && m_pWindow) {
        m_pWindow->TrackMouseEvent(TME_HOVER | TME_LEAVE, kDefaultHoverMs);
        m_bMouseTracking = true;
    }
    m_ptLastMousePos = pt;
    CControlUI* found = FindControl(pt);
    // A point over a control of another manager is ignored and leaves hover state as it was.
    if (found && !BelongsHere(found)) return;
    // The old control gets its leave, and the tooltip and its silencing go with it, before the new
    // control gets its enter.
    if (found != m_pEventHover && m_pEventHover) {
        CControlUI* old = m_pEventHover;
        m_pEventHover = nullptr;
        SendEvent(old, CTLEVENT_MOUSELEAVE);
        HideShownTooltip();
        m_pTipSilenced = nullptr;
    }
    if (found != m_pEventHover && found) {
        m_pEventHover = found;
        SendEvent(found, CTLEVENT_MOUSEENTER);
    }
    // While a left press is held, moves go to the pressed control even when the pointer is
    // elsewhere.
    if (m_pEventClick)
        SendEvent(m_pEventClick, CTLEVENT_MOUSEMOVE);
    else if (found)
        SendEvent(found, CTLEVENT_MOUSEMOVE);
}

void CWindowManagerUI::OnButtonPress(uint32_t msg, WPARAM wParam, POINT pt) {
    // A press means the user has acted: the hint would only cover what the click opens.
    HideShownTooltip();
    // A double click does not pull the window or the control into focus; other presses do, and the
    // window takes focus only while visible.
    if (msg != WM_LBUTTONDBLCLK && !m_pWindow->HasFocus() && m_pWindow->IsVisible()) m_pWindow->SetFocus();
    m_ptLastMousePos = pt;
    CControlUI* control = FindControl(pt);
    // ... nor come back while the pointer stays on the control it clicked.
    m_pTipSilenced = control;
    if (!control || !BelongsHere(control)) return;
    if (msg != WM_LBUTTONDBLCLK) control->SetFocus();
    // The left-press target is recorded before the event; for a double click or right press it is
    // recorded after.
    if (msg == WM_LBUTTONDOWN) m_pEventClick = control;
    // The mouse is captured for every accepted press, so moves and the release reach this window.
    m_pWindow->SetCapture();
    m_bMouseCapture = true;
    const int type = msg == WM_LBUTTONDOWN     ? CTLEVENT_BUTTONDOWN
                     : msg == WM_LBUTTONDBLCLK ? CTLEVENT_DBLCLICK
                                               : CTLEVENT_RBUTTONDOWN;
    TControlEvent event =
        StampedEvent(type, control, pt, static_cast<uint16_t>(wParam), wParam, MakeLParam(pt.x, pt.y));
    control->Event(event);
    if (msg != WM_LBUTTONDOWN) m_pEventClick = control;
}

void CWindowManagerUI::OnButtonUp(WPARAM wParam, POINT pt) {
    m_ptLastMousePos = pt;
    // A release without a recorded press, such as after a context menu cleared it, does nothing.
    if (!m_pEventClick) return;
    m_pWindow->ReleaseCapture();
    CControlUI* click = m_pEventClick;
    TControlEvent event =
        StampedEvent(CTLEVENT_BUTTONUP, click, pt, static_cast<uint16_t>(wParam), wParam, MakeLParam(pt.x, pt.y));
    click->Event(event);
    // Capture state is cleared only after the control has handled its button-up.
    m_bMouseCapture = false;
    m_pEventClick = nullptr;
}

void CWindowManagerUI::HideShownTooltip() {
    if (m_bTooltipShown && m_context && m_context->tooltip) m_context->tooltip->HideTooltip();
    // The flag is cleared even when no tooltip service exists.
    m_bTooltipShown = false;
}

void CWindowManagerUI::OnMouseHover(POINT pt) {
    m_bMouseTracking = false;
    CControlUI* control = FindControl(pt);
    if (!control) return;
    // The hover event goes to the control that last got a mouse-enter, which can differ from the
    // one under the point.
    if (m_pEventHover) SendEvent(m_pEventHover, CTLEVENT_MOUSEHOVER);
    // No tooltip for the control that was just clicked, until the pointer leaves it.
    if (control == m_pTipSilenced) return;
    const CUiString tip = control->GetToolTip();
    if (tip.IsEmpty() || !m_context || !m_context->tooltip) return;
    RECT rc = control->GetPos();
    // The tooltip service takes the control's rectangle in screen coordinates.
    ClientToScreenRect(rc);
    m_context->tooltip->ShowTooltip(m_pWindow, tip, rc);
    m_bTooltipShown = true;
}

void CWindowManagerUI::ClientToScreenRect(RECT& rc) const {
    if (!m_pWindow) return;
    // Offsets by where the client origin lies on screen; without a window the rectangle is left as
    // it was.
    const POINT origin = m_pWindow->ClientToScreen({0, 0});
    rc = platform::Offset(rc, origin.x, origin.y);
}

}  // namespace UiLib
