/*
 * Wraps one native window per object. Class names live in a process-wide set, and Create registers
 * the class (after its base class, when one is named) before asking the context's window system
 * for a window. That window is bound to a Proc handler, which forwards every message to
 * WindowProc. WindowProc gives the UI managers first refusal through TranslateMessage, then calls
 * the virtual HandleMessage, whose default falls back to the window system's default procedure.
 * The helpers at the end all go through GetHWND, so they do nothing once the window is gone.
 */
#include "uilib/core/WindowWnd.h"

#include <set>
#include <string>

#include "uilib/core/WindowManagerUI.h"

namespace UiLib {

using namespace platform;

namespace {

// Registered class names of the process.
std::set<std::u16string>& ClassRegistry() {
    // A function-local static is built on first use, so registering works no matter when the first
    // call happens.
    static std::set<std::u16string> names;
    return names;
}

}  // namespace

// The native window calls this handler. The constructor sets owner before any window exists, so
// the forward always has a target.
struct CWindowWnd::Proc : IMessageHandler {
    CWindowWnd* owner = nullptr;
    LRESULT HandleMessage(uint32_t msg, WPARAM w, LPARAM l) override { return owner->WindowProc(msg, w, l); }
};

CWindowWnd::CWindowWnd() : m_proc(std::make_unique<Proc>()) { m_proc->owner = this; }

CWindowWnd::~CWindowWnd() {
    // The object is going: its virtual handlers must not run any more.
    if (m_window) {
        m_window->SetHandler(nullptr);
        m_window->Destroy();
    }
}

// Null unless Create succeeded and WM_NCDESTROY has not yet cleared m_bAlive.
HWND CWindowWnd::GetHWND() const { return m_window && m_bAlive && m_window->IsWindow() ? m_window.get() : nullptr; }

const char16_t* CWindowWnd::GetBaseClassName() const { return nullptr; }
unsigned CWindowWnd::GetClassStyle() const { return 0; }

LRESULT CWindowWnd::HandleMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    return CallPreviousProc(msg, wParam, lParam);
}

void CWindowWnd::OnWindowDestroyed(HWND) {}

LRESULT CWindowWnd::CallPreviousProc(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    return m_window ? m_window->DefWindowProc(msg, wParam, lParam) : 0;
}

bool CWindowWnd::IsClassRegistered(const char16_t* name) { return name && ClassRegistry().count(name) > 0; }

bool CWindowWnd::RegisterWindowClass() {
    const char16_t* name = GetWindowClassName();
    if (!name || !*name) return false;
    // Registering a name again succeeds, as "class already exists" does.
    ClassRegistry().insert(name);
    return true;
}

bool CWindowWnd::RegisterDerivedClass() {
    const char16_t* base = GetBaseClassName();
    // A null or unregistered base name fails here, so the derived class is not registered.
    if (!IsClassRegistered(base)) return false;
    return RegisterWindowClass();
}

HWND CWindowWnd::Create(CUiContext& context, HWND parent, const char16_t* name, const WindowStyle& style, int x, int y,
                        int cx, int cy) {
    const bool registered = GetBaseClassName() ? RegisterDerivedClass() : RegisterWindowClass();
    if (!registered) return nullptr;
    if (!context.windows.Ok()) return nullptr;
    // One window per object: a second Create while the first is live returns null and leaves all
    // state unchanged.
    if (m_window && m_window->IsWindow()) return nullptr;
    WindowStyle s = style;
    // A class style with CS_DBLCLKS turns on double clicks even when the given style did not ask
    // for them.
    if (GetClassStyle() & CS_DBLCLKS) s.doubleClicks = true;
    m_context = &context;
    // Assigning the unique_ptr releases any earlier NativeWindow object held here.
    m_window = context.windows.NewWindow(m_proc.get());
    m_owner = parent;
    // The flag is set before the native Create, so GetHWND inside handlers run during creation is
    // not blocked by it.
    m_bAlive = true;
    const std::string title = CUiString(name ? name : u"").ToUtf8();
    // The size becomes a rectangle: x=10, cx=100 gives left 10 and right 110. A null parent passes
    // id 0.
    if (!m_window->Create(title, s, {x, y, x + cx, y + cy}, parent ? parent->Id() : 0)) {
        m_bAlive = false;
        return nullptr;
    }
    return GetHWND();
}

HWND CWindowWnd::Create(CUiContext& context, HWND parent, const char16_t* name, const WindowStyle& style, const RECT& rc) {
    return Create(context, parent, name, style, rc.left, rc.top, rc.Width(), rc.Height());
}

LRESULT CWindowWnd::WindowProc(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    // The last message runs the default procedure first, then marks the object dead before
    // notifying the subclass. It skips translation and HandleMessage.
    if (msg == WM_NCDESTROY) {
        const LRESULT result = CallPreviousProc(msg, wParam, lParam);
        if (m_bSubclassed) Unsubclass();
        m_bAlive = false;
        OnWindowDestroyed(m_window.get());
        return result;
    }
    // What a message loop does before dispatching queued input.
    if (CWindowManagerUI::TranslateMessage(m_window.get(), msg, wParam, lParam)) return 0;
    return HandleMessage(msg, wParam, lParam);
}

void CWindowWnd::Unsubclass() { m_bSubclassed = false; }

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
    if (HWND w = GetHWND()) w->ShowWindow(show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void CWindowWnd::Close(int result) {
    if (HWND w = GetHWND()) w->PostMessage(WM_CLOSE, static_cast<WPARAM>(result), 0);
}

// Example: a 200-wide window over a center rectangle spanning 1800..1900 gives x = 1850 - 100 =
// 1750. Its right edge would be 1950, past a work area ending at 1920, so x becomes 1720.
POINT CWindowWnd::CenteredOrigin(const RECT& window, const RECT& center, const RECT& workArea) {
    const int w = window.Width(), h = window.Height();
    int x = (center.left + center.right) / 2 - w / 2;
    int y = (center.top + center.bottom) / 2 - h / 2;
    if (x < workArea.left)
        x = workArea.left;
    else if (x + w > workArea.right)
        x = workArea.right - w;
    if (y < workArea.top)
        y = workArea.top;
    else if (y + h > workArea.bottom)
        y = workArea.bottom - h;
    return {x, y};
}

void CWindowWnd::CenterWindow() {
    HWND w = GetHWND();
    if (!w || !m_context) return;
    const RECT work = m_context->windows.WorkArea();
    // The owner's rectangle is used only while the owner is still a window; otherwise the work
    // area is used.
    const RECT center = m_owner && m_owner->IsWindow() ? m_owner->GetWindowRect() : work;
    const POINT p = CenteredOrigin(w->GetWindowRect(), center, work);
    w->SetWindowPos(HWND_TOP, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    HWND w = GetHWND();
    if (!w) return;
    const RECT rc = w->GetClientRect();
    // A negative cx or cy keeps the current client width or height.
    w->SetWindowPos(HWND_TOP, 0, 0, cx < 0 ? rc.Width() : cx, cy < 0 ? rc.Height() : cy,
                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    HWND w = GetHWND();
    // Returns 0 when there is no live window.
    return w ? w->SendMessage(msg, wParam, lParam) : 0;
}

void CWindowWnd::PostMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (HWND w = GetHWND()) w->PostMessage(msg, wParam, lParam);
}

}  // namespace UiLib
