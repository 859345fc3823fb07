/*
 * Draws skin images, adjusts colours and prepares layered-window pixels, apart from any one
 * back-end. DrawImageSpec parses a spec into entries, DrawImageEntry fetches each image from the
 * manager and fits its source rectangle to the bitmap, and DrawBitmap cuts the drawing into a
 * centre and up to eight border pieces. Each of these pieces goes to DrawBitmapPiece. The
 * layered-window helpers take raw pixel rows rather than a context.
 */
#include "uilib/render/RenderUI.h"

#include <algorithm>
#include <cmath>

#include "uilib/render/BitmapPiece.h"
#include "uilib/render/ImageDrawParams.h"

namespace UiLib {

namespace {

// Rounds up so a partial last tile is counted: CeilDiv(25, 10) is 3. A tile size of 0 or less
// gives 0 tiles.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

}  // namespace

bool CRenderUI::DrawImageSpec(HDC hdc, IRenderManager* manager, const RECT& rcItem, const RECT& rcPaint,
                              const char16_t* spec, const char16_t* modify, bool fadeOverride, uint8_t fade) {
    if (!hdc || !manager) return false;
    // Entries draw in spec order, so later images land over earlier ones. With fadeOverride, the
    // caller's fade replaces each entry's, and the image's own alpha flag decides whether to
    // blend; otherwise every entry blends.
    for (const TImageDrawParams& p : ParseImageSpec(rcItem, spec, modify))
        DrawImageEntry(hdc, manager, rcItem, rcPaint, p.name.GetData(), p.resourceType.GetData(), p.dest, p.source,
                       p.corner, p.mask, fadeOverride ? fade : p.fade, p.hole, p.xtiled, p.ytiled, fadeOverride);
    // Returns true even when entries fail to draw; only a missing context or manager gives false.
    return true;
}

bool CRenderUI::DrawImageEntry(HDC hdc, IRenderManager* manager, const RECT& rcItem, const RECT& rcPaint,
                               const char16_t* name, const char16_t* resourceType, const RECT& dest, const RECT& source,
                               const RECT& corner, uint32_t mask, uint8_t fade, bool hole, bool xtiled, bool ytiled,
                               bool useImageAlpha) {
    if (!name || !*name || !manager) return false;
    const bool typed = resourceType && *resourceType;
    // An empty resource type counts as none, so the manager looks the image up by name in its own
    // cache.
    const TImageInfo* image = manager->GetImageEx(name, typed ? resourceType : nullptr, mask);
    if (!image || !image->bitmap) return false;
    RECT src = source;
    // An all-zero source means the whole bitmap. Any source is clipped to the bitmap size:
    // 0,0,64,64 on a 48 by 32 image becomes 0,0,48,32.
    if (src == RECT{}) src = {0, 0, image->width, image->height};
    src.right = std::min(src.right, image->width);
    src.bottom = std::min(src.bottom, image->height);
    // Out of view still returns true: the image exists, it just needs no painting.
    if (!Intersects(dest, rcItem) || !Intersects(dest, rcPaint)) return true;
    DrawBitmap(hdc, image->bitmap, dest, rcPaint, src, corner, useImageAlpha ? image->hasAlpha : true, fade, hole,
               xtiled, ytiled);
    return true;
}

void CRenderUI::DrawBitmap(HDC hdc, HBITMAP bitmap, const RECT& dest, const RECT& rcPaint, const RECT& source,
                           const RECT& corner, bool alpha, uint8_t fade, bool hole, bool xtiled, bool ytiled) {
    if (!hdc || !hdc->Ok() || !bitmap) return;
    // Pixels are copied rather than blended only for an image drawn without alpha at full fade.
    const bool copy = !alpha && fade == 255;
    // At the same size with no corners, only the part inside rcPaint is drawn, and the source
    // shifts by the same amount: dest 10,10,50,50 with rcPaint 30,0,100,100 draws 30,10,50,50 from
    // 20 pixels further into the source.
    if (copy && dest.Width() == source.Width() && dest.Height() == source.Height() && corner == RECT{}) {
        RECT d = Intersect(dest, rcPaint);
        if (d.IsEmpty()) return;
        RECT s = Offset(d, source.left - dest.left, source.top - dest.top);
        DrawBitmapPiece(hdc, bitmap, d, s, copy, fade);
        return;
    }
    const int cl = corner.left, ct = corner.top, cr_ = corner.right, cb = corner.bottom;
    if (!hole) {
        // The centre is dest and source each inset by the corner widths; with hole it is left
        // undrawn.
        RECT dm{dest.left + cl, dest.top + ct, dest.right - cr_, dest.bottom - cb};
        RECT sm{source.left + cl, source.top + ct, source.right - cr_, source.bottom - cb};
        // When the corners take the whole source, the source centre is empty and no centre is
        // drawn.
        if (Intersects(dm, rcPaint) && !sm.IsEmpty()) {
            const int sw = sm.Width(), sh = sm.Height();
            if (!xtiled && !ytiled) {
                DrawBitmapPiece(hdc, bitmap, dm, sm, copy, fade);
            } else if (xtiled && ytiled) {
                const int rows = CeilDiv(dm.Height(), sh), cols = CeilDiv(dm.Width(), sw);
                for (int j = 0; j < rows; ++j)
                    for (int i = 0; i < cols; ++i) {
                        // Tiles step by the source centre size from the top-left of dm. The last
                        // tile in each direction is cut to dm and takes only the matching top-left
                        // part of the source, so tiles are not scaled: a width of 25 with 10-pixel
                        // tiles gives 10, 10 and 5.
                        RECT d{dm.left + i * sw, dm.top + j * sh, std::min(dm.left + (i + 1) * sw, dm.right),
                               std::min(dm.top + (j + 1) * sh, dm.bottom)};
                        DrawBitmapPiece(hdc, bitmap, d, {sm.left, sm.top, sm.left + d.Width(), sm.top + d.Height()}, copy, fade);
                    }
            } else if (xtiled) {
                const int cols = CeilDiv(dm.Width(), sw);
                for (int i = 0; i < cols; ++i) {
                    // Tiled only across: each column keeps the full height of dm and stretches
                    // vertically.
                    RECT d{dm.left + i * sw, dm.top, std::min(dm.left + (i + 1) * sw, dm.right), dm.bottom};
                    DrawBitmapPiece(hdc, bitmap, d, {sm.left, sm.top, sm.left + d.Width(), sm.bottom}, copy, fade);
                }
            } else {
                const int rows = CeilDiv(dm.Height(), sh);
                for (int j = 0; j < rows; ++j) {
                    // Tiled only down: each row stretches across the full width of dm.
                    RECT d{dm.left, dm.top + j * sh, dm.right, std::min(dm.top + (j + 1) * sh, dm.bottom)};
                    DrawBitmapPiece(hdc, bitmap, d, {sm.left, sm.top, sm.right, sm.top + d.Height()}, copy, fade);
                }
            }
        }
    }
    // Borders: corners unscaled, edges stretched along their length.
    struct Piece {
        bool on;
        RECT d, s;
    };
    const RECT& D = dest;
    const RECT& S = source;
    // A corner needs both of its widths above 0, while an edge needs only its own, so corner
    // 0,5,0,5 draws just the top and bottom strips, each stretched across the full width.
    const Piece borders[] = {
        {cl > 0 && ct > 0, {D.left, D.top, D.left + cl, D.top + ct}, {S.left, S.top, S.left + cl, S.top + ct}},
        {ct > 0, {D.left + cl, D.top, D.right - cr_, D.top + ct}, {S.left + cl, S.top, S.right - cr_, S.top + ct}},
        {cr_ > 0 && ct > 0, {D.right - cr_, D.top, D.right, D.top + ct}, {S.right - cr_, S.top, S.right, S.top + ct}},
        {cl > 0, {D.left, D.top + ct, D.left + cl, D.bottom - cb}, {S.left, S.top + ct, S.left + cl, S.bottom - cb}},
        {cr_ > 0, {D.right - cr_, D.top + ct, D.right, D.bottom - cb}, {S.right - cr_, S.top + ct, S.right, S.bottom - cb}},
        {cl > 0 && cb > 0, {D.left, D.bottom - cb, D.left + cl, D.bottom}, {S.left, S.bottom - cb, S.left + cl, S.bottom}},
        {cb > 0, {D.left + cl, D.bottom - cb, D.right - cr_, D.bottom}, {S.left + cl, S.bottom - cb, S.right - cr_, S.bottom}},
        {cr_ > 0 && cb > 0, {D.right - cr_, D.bottom - cb, D.right, D.bottom}, {S.right - cr_, S.bottom - cb, S.right, S.bottom}},
    };
    // Each border piece is drawn only when it touches rcPaint.
    for (const Piece& p : borders)
        if (p.on && Intersects(p.d, rcPaint)) DrawBitmapPiece(hdc, bitmap, p.d, p.s, copy, fade);
}

// A rectangle outline is a round rectangle with zero-sized corners.
void CRenderUI::DrawRect(HDC hdc, const RECT& rc, int size, uint32_t color) { DrawRoundRect(hdc, rc, size, 0, 0, color); }

uint32_t CRenderUI::AdjustColor(uint32_t color, short hue, short saturation, short lightness) {
    // 180, 100 and 100 mean a hue shift of 0 and saturation and lightness at 100 percent, so the
    // colour is returned as it is.
    if (hue == 180 && saturation == 100 && lightness == 100) return color;
    // RGB goes to HSL with each channel in 0..1; alpha takes no part and is copied back at the
    // end.
    const double r = ((color >> 16) & 0xFF) / 255.0, g = ((color >> 8) & 0xFF) / 255.0, b = (color & 0xFF) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double h = 0, s = 0, l = (mx + mn) / 2;
    if (mx != mn) {
        const double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        // Hue is found in sixths of the circle and then scaled to degrees; pure red gives 0.
        if (mx == r) h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g) h = (b - r) / d + 2;
        else h = (r - g) / d + 4;
        h *= 60;
    }
    // The shifted hue wraps into 0..360: hue 270 turns it by 90 degrees.
    h += hue - 180;
    while (h < 0) h += 360;
    while (h >= 360) h -= 360;
    // Saturation and lightness scale by percent and stop at 1, so values above 100 raise them no
    // further than full.
    s = std::min(1.0, s * saturation / 100.0);
    l = std::min(1.0, l * lightness / 100.0);
    auto hue2rgb = [](double p, double q, double t) {
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    // Zero saturation gives grey, with every channel equal to the lightness.
    double rr = l, gg = l, bb = l;
    if (s > 0) {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        const double hk = h / 360;
        rr = hue2rgb(p, q, hk + 1.0 / 3);
        gg = hue2rgb(p, q, hk);
        bb = hue2rgb(p, q, hk - 1.0 / 3);
    }
    // Rounds to the nearest byte value and clamps it to 0..255.
    auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255)); };
    return (color & 0xFF000000u) | ch(rr) << 16 | ch(gg) << 8 | ch(bb);
}

void CRenderUI::ClearForLayered(uint32_t* pixels, int rowPixels, int height, const RECT& rc) {
    // The rectangle is clipped to the buffer, with rowPixels as its width, so the loops stay
    // inside it.
    RECT r = Intersect(rc, {0, 0, rowPixels, height});
    if (!pixels || r.IsEmpty()) return;
    // Each row of the rectangle becomes transparent black.
    for (int y = r.top; y < r.bottom; ++y)
        std::fill_n(pixels + static_cast<size_t>(y) * static_cast<size_t>(rowPixels) + r.left, r.Width(), 0u);
}

void CRenderUI::FixAlphaForLayered(uint32_t* pixels, int rowPixels, int height, const RECT& rc) {
    RECT r = Intersect(rc, {0, 0, rowPixels, height});
    if (!pixels || r.IsEmpty()) return;
    // A pixel with zero alpha but some colour becomes fully opaque and keeps its colour bytes:
    // 0x00102030 becomes 0xFF102030. Fully transparent black stays transparent.
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* p = pixels + static_cast<size_t>(y) * static_cast<size_t>(rowPixels);
        for (int x = r.left; x < r.right; ++x)
            if ((p[x] & 0xFF000000u) == 0 && (p[x] & 0x00FFFFFFu) != 0) p[x] |= 0xFF000000u;
    }
}

}  // namespace UiLib
