#include "platform/win32/WindowHandle.h"

namespace platform::win32 {

bool EnsureWindowClass(const wchar_t* name, WNDPROC proc, UINT style) {
    const HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(module, name, &existing)) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = module;
    wc.lpszClassName = name;
    // No class cursor: the window sets its own on every WM_SETCURSOR.
    wc.hCursor = nullptr;
    wc.hbrBackground = nullptr;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace platform::win32
