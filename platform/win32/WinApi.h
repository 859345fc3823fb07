#pragma once
// <windows.h> for the Win32 back-ends that also use the platform's message
// names (Messages.h, NativeWindow.h). Those names carry the Windows numbers,
// and windows.h defines most of them as macros, which would rewrite the
// platform's own declarations: the macros are taken away here and the
// platform's constants, equal in value, stand in for them. Macros of
// function names that are also members of the platform's classes
// (SendMessage, PostMessage, FindWindow, DefWindowProc) go too; the W
// functions are called by their full names. Include this before any
// platform header, never <windows.h> itself, in a file that uses both.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#undef SendMessage
#undef PostMessage
#undef FindWindow
#undef DefWindowProc

// Every constant of Messages.h and NativeWindow.h that windows.h defines: a
// constant added there under a Windows name belongs here too (the compiler
// says so).
#undef WM_CREATE
#undef WM_DESTROY
#undef WM_MOVE
#undef WM_SIZE
#undef WM_ACTIVATE
#undef WM_SETFOCUS
#undef WM_KILLFOCUS
#undef WM_PAINT
#undef WM_CLOSE
#undef WM_ERASEBKGND
#undef WM_SHOWWINDOW
#undef WM_SETCURSOR
#undef WM_GETMINMAXINFO
#undef WM_NOTIFY
#undef WM_CONTEXTMENU
#undef WM_NCCREATE
#undef WM_NCDESTROY
#undef WM_NCCALCSIZE
#undef WM_NCHITTEST
#undef WM_NCPAINT
#undef WM_NCACTIVATE
#undef WM_KEYDOWN
#undef WM_KEYUP
#undef WM_CHAR
#undef WM_SYSKEYDOWN
#undef WM_SYSKEYUP
#undef WM_SYSCHAR
#undef WM_COMMAND
#undef WM_SYSCOMMAND
#undef WM_TIMER
#undef WM_CTLCOLOREDIT
#undef WM_CTLCOLORSTATIC
#undef WM_MOUSEMOVE
#undef WM_LBUTTONDOWN
#undef WM_LBUTTONUP
#undef WM_LBUTTONDBLCLK
#undef WM_RBUTTONDOWN
#undef WM_RBUTTONUP
#undef WM_RBUTTONDBLCLK
#undef WM_MBUTTONDOWN
#undef WM_MBUTTONUP
#undef WM_MBUTTONDBLCLK
#undef WM_MOUSEWHEEL
#undef WM_CAPTURECHANGED
#undef WM_MOUSEHOVER
#undef WM_MOUSELEAVE
#undef WM_PRINTCLIENT
#undef WM_USER
#undef WM_APP
#undef SIZE_RESTORED
#undef SIZE_MINIMIZED
#undef SIZE_MAXIMIZED
#undef SC_SIZE
#undef SC_MOVE
#undef SC_MINIMIZE
#undef SC_MAXIMIZE
#undef SC_CLOSE
#undef SC_RESTORE
#undef HTNOWHERE
#undef HTCLIENT
#undef HTCAPTION
#undef HTLEFT
#undef HTRIGHT
#undef HTTOP
#undef HTTOPLEFT
#undef HTTOPRIGHT
#undef HTBOTTOM
#undef HTBOTTOMLEFT
#undef HTBOTTOMRIGHT
#undef MK_LBUTTON
#undef MK_RBUTTON
#undef MK_SHIFT
#undef MK_CONTROL
#undef MK_MBUTTON
#undef VK_BACK
#undef VK_TAB
#undef VK_RETURN
#undef VK_SHIFT
#undef VK_CONTROL
#undef VK_MENU
#undef VK_ESCAPE
#undef VK_SPACE
#undef VK_PRIOR
#undef VK_NEXT
#undef VK_END
#undef VK_HOME
#undef VK_LEFT
#undef VK_UP
#undef VK_RIGHT
#undef VK_DOWN
#undef VK_DELETE
#undef VK_F1
#undef IDOK
#undef IDCANCEL
#undef IDCLOSE
#undef IDYES
#undef IDNO
#undef SWP_NOSIZE
#undef SWP_NOMOVE
#undef SWP_NOZORDER
#undef SWP_NOACTIVATE
#undef SWP_FRAMECHANGED
#undef SWP_SHOWWINDOW
#undef SWP_HIDEWINDOW
#undef HWND_TOP
#undef HWND_BOTTOM
#undef HWND_TOPMOST
#undef HWND_NOTOPMOST
#undef SW_HIDE
#undef SW_SHOWNORMAL
#undef SW_SHOWMINIMIZED
#undef SW_SHOWMAXIMIZED
#undef SW_SHOWNOACTIVATE
#undef SW_SHOW
#undef SW_MINIMIZE
#undef SW_SHOWNA
#undef SW_RESTORE
#undef WM_NCMOUSEMOVE
#undef WM_NCLBUTTONDOWN
#undef WM_NCLBUTTONDBLCLK
#undef TME_HOVER
#undef TME_LEAVE
