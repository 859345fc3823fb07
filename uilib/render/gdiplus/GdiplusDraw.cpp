// The drawing primitives on GDI+: bitmap pieces, fills, gradients, lines
// and frames.
#include <algorithm>
#include <vector>

#include "uilib/render/BitmapPiece.h"
#include "uilib/render/RenderUI.h"
#include "uilib/render/gdiplus/GdiplusBitmap.h"
#include "uilib/render/gdiplus/GdiplusContext.h"
#include "uilib/render/gdiplus/GdiplusPaths.h"

namespace UiLib {

namespace {

// Sets the compositing mode for the life of the object.
class CompositingScope {
public:
    CompositingScope(Gdiplus::Graphics& g, Gdiplus::CompositingMode mode) : m_g(g), m_old(g.GetCompositingMode()) {
        m_g.SetCompositingMode(mode);
    }
    ~CompositingScope() { m_g.SetCompositingMode(m_old); }
    CompositingScope(const CompositingScope&) = delete;
    CompositingScope& operator=(const CompositingScope&) = delete;

private:
    Gdiplus::Graphics& m_g;
    Gdiplus::CompositingMode m_old;
};

// Shapes are drawn with pixel centres on whole coordinates, so a shape's
// coordinates are the Cairo back-end's less half a pixel. wine draws paths
// that way whatever the offset mode says; in this mode Windows does too, and
// both fill the same pixels.
class ShapeScope {
public:
    explicit ShapeScope(Gdiplus::Graphics& g) : m_g(g), m_old(g.GetPixelOffsetMode()) {
        m_g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
    }
    ~ShapeScope() { m_g.SetPixelOffsetMode(m_old); }
    ShapeScope(const ShapeScope&) = delete;
    ShapeScope& operator=(const ShapeScope&) = delete;

    static Gdiplus::REAL At(double cairoCoordinate) { return static_cast<Gdiplus::REAL>(cairoCoordinate - 0.5); }
    static Gdiplus::RectF Cover(const RECT& rc) {
        return Gdiplus::RectF(At(rc.left), At(rc.top), static_cast<Gdiplus::REAL>(rc.Width()),
                              static_cast<Gdiplus::REAL>(rc.Height()));
    }

private:
    Gdiplus::Graphics& m_g;
    Gdiplus::PixelOffsetMode m_old;
};

int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

// A premultiplied pixel with its alpha scaled by fade / 255, each channel
// rounded to the nearest as Cairo (pixman) does.
uint32_t Faded(uint32_t pixel, uint8_t fade) {
    if (fade == 255) return pixel;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t t = ((pixel >> shift) & 0xFF) * fade + 0x80;
        out |= (((t >> 8) + t) >> 8) << shift;
    }
    return out;
}

void FillPixels(Gdiplus::Graphics& g, const RECT& rc, const Gdiplus::Brush& brush) {
    ShapeScope shape(g);
    g.FillRectangle(&brush, ShapeScope::Cover(rc));
}

}  // namespace

void DrawBitmapPiece(HDC hdc, HBITMAP bitmap, const RECT& dst, const RECT& src, bool copy, uint8_t fade) {
    Gdiplus::Graphics* g = GraphicsOf(hdc);
    if (!g || !bitmap || dst.IsEmpty()) return;
    const RECT s = Intersect(src, {0, 0, bitmap->width, bitmap->height});
    if (s.IsEmpty()) return;
    const bool sameSize = s.Width() == dst.Width() && s.Height() == dst.Height();
    // Stretching, GDI+ samples past the source rectangle: into the
    // neighbouring pieces, or into nothing at a bitmap's edge. A stretched
    // piece is drawn from a copy with its edge pixels repeated around it
    // (Cairo's pad), wide enough for a shrinking filter too.
    const int pad = sameSize ? 0 : 2 + std::max(CeilDiv(s.Width(), dst.Width()), CeilDiv(s.Height(), dst.Height()));
    const int w = s.Width() + 2 * pad, h = s.Height() + 2 * pad;
    const uint32_t* pixels = bitmap->pixels.get() + static_cast<size_t>(s.top) * static_cast<size_t>(bitmap->width) +
                             static_cast<size_t>(s.left);
    int rowPixels = bitmap->width;
    std::vector<uint32_t> copyOfPiece;
    if (pad > 0 || fade != 255) {
        // The fade goes into the copy too, rounded as Cairo rounds it (GDI+'s
        // colour matrix truncates under wine).
        copyOfPiece.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = pixels + static_cast<size_t>(std::clamp(y - pad, 0, s.Height() - 1)) * static_cast<size_t>(rowPixels);
            for (int x = 0; x < w; ++x)
                copyOfPiece[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    Faded(row[std::clamp(x - pad, 0, s.Width() - 1)], fade);
        }
        pixels = copyOfPiece.data();
        rowPixels = w;
    }
    Gdiplus::Bitmap piece(w, h, rowPixels * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels)));
    if (piece.GetLastStatus() != Gdiplus::Ok) return;
    if (copy) {
        // Replacing is clearing, then blending over nothing: wine's own
        // copy mode takes premultiplied sources for straight ones.
        CompositingScope mode(*g, Gdiplus::CompositingModeSourceCopy);
        FillPixels(*g, dst, Gdiplus::SolidBrush(Gdiplus::Color(0, 0, 0, 0)));
    }
    const Gdiplus::InterpolationMode oldInterpolation = g->GetInterpolationMode();
    g->SetInterpolationMode(sameSize ? Gdiplus::InterpolationModeNearestNeighbor
                                     : Gdiplus::InterpolationModeHighQualityBilinear);
    g->DrawImage(&piece, Gdiplus::Rect(dst.left, dst.top, dst.Width(), dst.Height()), pad, pad, s.Width(), s.Height(),
                 Gdiplus::UnitPixel);
    g->SetInterpolationMode(oldInterpolation);
}

void CRenderUI::FillColor(HDC hdc, const RECT& rc, uint32_t color) {
    Gdiplus::Graphics* g = GraphicsOf(hdc);
    if (!g || (color >> 24) == 0 || rc.IsEmpty()) return;
    FillPixels(*g, rc, Gdiplus::SolidBrush(ColorOf(color, false)));
}

void CRenderUI::FillGradient(HDC hdc, const RECT& rc, uint32_t first, uint32_t second, bool vertical, int /*steps*/) {
    Gdiplus::Graphics* g = GraphicsOf(hdc);
    const uint32_t opacity = ((first >> 24) + (second >> 24)) / 2;
    if (!g || opacity == 0 || rc.IsEmpty()) return;
    // Colour channels only; the average alpha is applied to the whole fill.
    const uint32_t alpha = opacity << 24;
    Gdiplus::LinearGradientBrush brush(ShapeScope::Cover(rc), ColorOf(alpha | (first & 0x00FFFFFFu), false),
                                       ColorOf(alpha | (second & 0x00FFFFFFu), false),
                                       vertical ? Gdiplus::LinearGradientModeVertical : Gdiplus::LinearGradientModeHorizontal);
    // Without mirroring, the row or column past the end wraps round to the
    // first colour.
    brush.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    FillPixels(*g, rc, brush);
}

void CRenderUI::DrawLine(HDC hdc, const RECT& rc, int size, uint32_t color, int style) {
    Gdiplus::Graphics* g = GraphicsOf(hdc);
    if (!g || size <= 0) return;
    // Dash lengths in pixels, as the Cairo back-end draws them; GDI+ counts
    // them in pen widths.
    struct Dashes {
        Gdiplus::REAL lengths[6];
        int count;
    };
    static const Dashes kDashes[] = {
        {{18, 6}, 2},             // PS_DASH
        {{3, 3}, 2},              // PS_DOT
        {{9, 6, 3, 6}, 4},        // PS_DASHDOT
        {{9, 3, 3, 3, 3, 3}, 6},  // PS_DASHDOTDOT
    };
    const Dashes* dashes = style >= PS_DASH && style <= PS_DASHDOTDOT ? &kDashes[style - PS_DASH] : nullptr;
    Gdiplus::Pen pen(ColorOf(color, true), static_cast<Gdiplus::REAL>(size));
    if (dashes) {
        Gdiplus::REAL scaled[6];
        for (int i = 0; i < dashes->count; ++i) scaled[i] = dashes->lengths[i] / static_cast<Gdiplus::REAL>(size);
        pen.SetDashPattern(scaled, dashes->count);
    }
    // Odd widths sit on pixel centres so that a 1-pixel line covers one row.
    const double off = (size % 2) ? 0.5 : 0.0;
    ShapeScope shape(*g);
    g->DrawLine(&pen, ShapeScope::At(rc.left + off), ShapeScope::At(rc.top + off), ShapeScope::At(rc.right + off),
                ShapeScope::At(rc.bottom + off));
}

void CRenderUI::DrawRoundRect(HDC hdc, const RECT& rc, int size, int ellipseW, int ellipseH, uint32_t color) {
    Gdiplus::Graphics* g = GraphicsOf(hdc);
    if (!g || size <= 0 || rc.IsEmpty()) return;
    // The pen lies inside the rectangle.
    const double half = size / 2.0;
    Gdiplus::GraphicsPath path;
    RoundRectPath(path, ShapeScope::At(rc.left + half), ShapeScope::At(rc.top + half),
                  static_cast<Gdiplus::REAL>(rc.Width() - size), static_cast<Gdiplus::REAL>(rc.Height() - size),
                  static_cast<Gdiplus::REAL>(ellipseW), static_cast<Gdiplus::REAL>(ellipseH));
    Gdiplus::Pen pen(ColorOf(color, true), static_cast<Gdiplus::REAL>(size));
    ShapeScope shape(*g);
    g->DrawPath(&pen, &path);
}

}  // namespace UiLib
