#pragma once
// Private to uilib/render: the Windows and GDI+ headers as the GDI+ back-end
// includes them, in any order with UiLib's own headers.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <gdiplus.h>

// wingdi.h's text and pen style macros carry the values of UiLib's
// constants of the same names, which they would otherwise rewrite.
#undef DT_LEFT
#undef DT_CENTER
#undef DT_RIGHT
#undef DT_TOP
#undef DT_VCENTER
#undef DT_BOTTOM
#undef DT_WORDBREAK
#undef DT_SINGLELINE
#undef DT_NOCLIP
#undef DT_CALCRECT
#undef DT_NOPREFIX
#undef DT_END_ELLIPSIS
#undef PS_SOLID
#undef PS_DASH
#undef PS_DOT
#undef PS_DASHDOT
#undef PS_DASHDOTDOT
