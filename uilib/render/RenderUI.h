#pragma once
// CRenderUI: the stateless drawing routines every control paints with:
// image specs and nine-grid bitmaps, colours, gradients, lines and frames,
// the two pixel passes of layered windows, and text. RenderUI.cpp holds
// what needs no back-end (specs, the nine-grid, colour arithmetic, the pixel
// passes); the back-end folder (cairo/ with Pango, gdiplus/) draws shapes
// and text, and is the only code besides the platform layer that talks to
// the system's drawing libraries.
#include <cstdint>

#include "uilib/base/UiString.h"
#include "uilib/base/UiTypes.h"
#include "uilib/render/RenderContext.h"
#include "uilib/render/RenderManager.h"

namespace UiLib {

// Text format flags (the platform's DT_* values).
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// Pen styles of DrawLine.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;

class CRenderUI {
public:
    // False only without a device context or manager; a missing image is
    // never reported. `modify` (may be null) adds keys computed at paint time.
    static bool DrawImageSpec(HDC hdc, IRenderManager* manager, const RECT& rcItem, const RECT& rcPaint,
                              const char16_t* spec, const char16_t* modify = nullptr, bool fadeOverride = false,
                              uint8_t fade = 255);
    // useImageAlpha: the image's hasAlpha decides the blend (fade override);
    // otherwise it is always blended with its per-pixel alpha.
    static bool DrawImageEntry(HDC hdc, IRenderManager* manager, const RECT& rcItem, const RECT& rcPaint,
                               const char16_t* name, const char16_t* resourceType, const RECT& dest, const RECT& source,
                               const RECT& corner, uint32_t mask, uint8_t fade, bool hole, bool xtiled, bool ytiled,
                               bool useImageAlpha);
    // The nine-grid drawing of `source` of the bitmap onto `dest`.
    static void DrawBitmap(HDC hdc, HBITMAP bitmap, const RECT& dest, const RECT& rcPaint, const RECT& source,
                           const RECT& corner, bool alpha, uint8_t fade = 255, bool hole = false, bool xtiled = false,
                           bool ytiled = false);

    static void FillColor(HDC hdc, const RECT& rc, uint32_t color);
    static void FillGradient(HDC hdc, const RECT& rc, uint32_t first, uint32_t second, bool vertical, int steps);
    static void DrawLine(HDC hdc, const RECT& rc, int size, uint32_t color, int style = PS_SOLID);
    static void DrawRect(HDC hdc, const RECT& rc, int size, uint32_t color);
    static void DrawRoundRect(HDC hdc, const RECT& rc, int size, int ellipseW, int ellipseH, uint32_t color);

    static uint32_t AdjustColor(uint32_t color, short hue, short saturation, short lightness);

    // Layered-window passes over a 32-bit buffer of rowPixels x height
    // pixels; the rectangle is cut to the buffer.
    static void ClearForLayered(uint32_t* pixels, int rowPixels, int height, const RECT& rc);
    // Alpha 255 for pixels left at alpha 0 with colour; pure black stays
    // transparent.
    static void FixAlphaForLayered(uint32_t* pixels, int rowPixels, int height, const RECT& rc);

    // Text. `rc` becomes the needed rectangle with DT_CALCRECT.
    static void DrawPlainText(HDC hdc, IRenderManager* manager, RECT& rc, const char16_t* text, uint32_t color,
                              int font, unsigned style);
    // `links`/`linkTexts` receive up to `linkCount` links (capacity on
    // entry, the number found on return); both may be null.
    static void DrawMarkupText(HDC hdc, IRenderManager* manager, RECT& rc, const char16_t* text, uint32_t color,
                               RECT* links, CUiString* linkTexts, int& linkCount, unsigned style);
};

}  // namespace UiLib
