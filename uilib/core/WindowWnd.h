#pragma once
// CWindowWnd: a thin object wrapper around one native top-level window:
// its class (name and class style), creation, the window procedure that
// hands messages to the object, and centring.
#include <cstdint>
#include <memory>

#include "platform/Messages.h"
#include "platform/NativeWindow.h"
#include "uilib/core/UiContext.h"
#include "uilib/base/UiString.h"
#include "uilib/base/UiTypes.h"

namespace UiLib {

using platform::LPARAM;
using platform::LRESULT;
using platform::WPARAM;
using HWND = platform::NativeWindow*;

// Class style: two quick presses give a double-click message.
constexpr unsigned CS_DBLCLKS = 0x0008;

class CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    // The native window, null before Create and after destruction.
    HWND GetHWND() const;
    operator HWND() const { return GetHWND(); }

    bool RegisterWindowClass();
    // A class derived from an already registered base class.
    bool RegisterDerivedClass();
    static bool IsClassRegistered(const char16_t* name);

    // Null when the class cannot be registered or the window not created.
    // The window is made on the context's window system and keeps using the
    // context's services, which must outlive it.
    HWND Create(CUiContext& context, HWND parent, const char16_t* name, const platform::WindowStyle& style, int x,
                int y, int cx, int cy);
    HWND Create(CUiContext& context, HWND parent, const char16_t* name, const platform::WindowStyle& style,
                const RECT& rc);
    // The context of the last Create; null before.
    CUiContext* GetContext() const { return m_context; }
    // The context's window system; null before Create.
    platform::WindowSystem* GetWindowSystem() const { return m_context ? &m_context->windows : nullptr; }
    void Unsubclass();
    void ShowWindow(bool show = true, bool takeFocus = true);
    void Close(int result = platform::IDOK);
    void CenterWindow();
    void ResizeClient(int cx = -1, int cy = -1);
    LRESULT SendMessage(uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);
    void PostMessage(uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);

    // Where the window would be centred over `center` (owner or work
    // area), kept inside the work area.
    static POINT CenteredOrigin(const RECT& window, const RECT& center, const RECT& workArea);

protected:
    virtual const char16_t* GetWindowClassName() const = 0;
    virtual const char16_t* GetBaseClassName() const;
    virtual unsigned GetClassStyle() const;
    virtual LRESULT HandleMessage(uint32_t msg, WPARAM wParam, LPARAM lParam);
    virtual void OnWindowDestroyed(HWND window);

    // The procedure messages go to when the object does not handle them.
    LRESULT CallPreviousProc(uint32_t msg, WPARAM wParam, LPARAM lParam);

private:
    struct Proc;
    LRESULT WindowProc(uint32_t msg, WPARAM wParam, LPARAM lParam);

    std::unique_ptr<platform::NativeWindow> m_window;
    std::unique_ptr<Proc> m_proc;
    CUiContext* m_context = nullptr;
    HWND m_owner = nullptr;
    bool m_bSubclassed = false;
    bool m_bAlive = false;
};

}  // namespace UiLib
