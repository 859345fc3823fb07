// render_sample out.png: paints one sample of each drawing routine (fills,
// gradient, frames, lines, a nine-grid, tiles, plain and markup text in
// Latin and Chinese) and writes it as a PNG, so that the pictures of the
// render back-ends can be set side by side. Exit code 1 when the PNG cannot
// be written.
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/render/FakeManager.h"
#include "uilib/render/ClipScope.h"
#include "uilib/render/RenderContext.h"
#include "uilib/render/RenderUI.h"

using UiLib::CRenderUI;
using UiLib::RECT;

namespace {

// The canvas is 420 x 300; every sample below is placed inside it, and main passes these sizes
// both to the context and to the PNG writer.
constexpr int kWidth = 420;
constexpr int kHeight = 300;

// The first fill covers the whole canvas, so every later sample is drawn over a gradient instead
// of over transparent pixels.
void PaintShapes(UiLib::HDC dc) {
    CRenderUI::FillGradient(dc, {0, 0, kWidth, kHeight}, 0xFFF4F8FF, 0xFFD8E4F0, true, 64);
    CRenderUI::FillColor(dc, {10, 10, 70, 50}, 0xFFE04040);
    // This fill overlaps the opaque red one with a half-alpha colour, so blending shows where the
    // two meet.
    CRenderUI::FillColor(dc, {40, 30, 100, 70}, 0x804040E0);
    CRenderUI::DrawRect(dc, {110, 10, 170, 70}, 1, 0xFF202020);
    CRenderUI::DrawRoundRect(dc, {180, 10, 260, 70}, 3, 16, 16, 0xFF208040);
    const int styles[] = {UiLib::PS_SOLID, UiLib::PS_DASH, UiLib::PS_DOT, UiLib::PS_DASHDOT, UiLib::PS_DASHDOTDOT};
    // Five rows 12 pixels apart, one for each pen style; 1 + i % 2 gives widths 1, 2, 1, 2, 1.
    for (int i = 0; i < 5; ++i) CRenderUI::DrawLine(dc, {270, 12 + i * 12, 410, 12 + i * 12}, 1 + i % 2, 0xFF303030, styles[i]);
    {
        // The scope ends at the closing brace, so only this gradient is clipped and the later
        // samples are not.
        UiLib::TClipScope clip(dc, {10, 80, 100, 140}, {10, 80, 99, 139}, 20, 20);
        CRenderUI::FillGradient(dc, {10, 80, 100, 140}, 0xFFFFC000, 0xFF8000FF, false, 64);
    }
}

void PaintImages(UiLib::HDC dc, rendertest::FakeManager& m) {
    // A 12 x 12 frame: red corners, green edges, a blue centre.
    m.AddImage(u"frame", 12, 12, [](int x, int y) -> uint32_t {
        // Pixels 0–3 and 8–11 on each axis belong to the border, which matches corner='4,4,4,4' in
        // the specs below.
        const bool edgeX = x < 4 || x >= 8, edgeY = y < 4 || y >= 8;
        if (edgeX && edgeY) return 0xFFD02020;
        if (edgeX || edgeY) return 0xFF20A040;
        return 0x80102060;  // half-transparent blue, premultiplied
    });
    // A 4-pixel checker of opaque and faint squares, so the seams between tiles can be seen.
    m.AddImage(u"tile", 8, 8, [](int x, int y) -> uint32_t { return (x < 4) == (y < 4) ? 0xFF404040 : 0x40000000; });
    const RECT item{110, 80, 260, 140};
    CRenderUI::DrawImageSpec(dc, &m, item, item, u"file='frame' corner='4,4,4,4'");
    const RECT tiles{270, 80, 410, 140};
    CRenderUI::DrawImageSpec(dc, &m, tiles, tiles, u"file='tile' xtiled='true' ytiled='true'");
    const RECT faded{10, 150, 100, 190};
    // The same frame again, but faded and with its centre left out by hole='true'.
    CRenderUI::DrawImageSpec(dc, &m, faded, faded, u"file='frame' corner='4,4,4,4' fade='128' hole='true'");
}

void PaintText(UiLib::HDC dc, rendertest::FakeManager& m) {
    // The fonts are added in order, and the draw calls below select them by index.
    m.fonts.AddFont(u"微软雅黑", 18, false, false, false);
    m.fonts.AddFont(u"微软雅黑", 14, true, true, false);
    RECT r{110, 150, 410, 175};
    CRenderUI::DrawPlainText(dc, &m, r, u"Tavolen 护眼 — left", 0xFF102030, 0, UiLib::DT_SINGLELINE | UiLib::DT_VCENTER);
    // The second string gets the same box as the first, so one sits left and centred while the
    // other sits at the bottom right.
    r = {110, 150, 410, 175};
    CRenderUI::DrawPlainText(dc, &m, r, u"right", 0xFF802010, 1, UiLib::DT_SINGLELINE | UiLib::DT_RIGHT | UiLib::DT_BOTTOM);
    r = {10, 200, 200, 290};
    CRenderUI::DrawPlainText(dc, &m, r, u"Wrapped text that runs over several lines, 中文也一样换行。", 0xFF000000, -1,
                             UiLib::DT_WORDBREAK | UiLib::DT_CENTER);
    r = {210, 200, 410, 220};
    CRenderUI::DrawPlainText(dc, &m, r, u"An ellipsis ends the text that does not fit here", 0xFF000000, -1,
                             UiLib::DT_SINGLELINE | UiLib::DT_END_ELLIPSIS);
    r = {210, 225, 410, 290};
    // links starts at the size of linkRects.
    int links = 2;
    RECT linkRects[2];
    CRenderUI::DrawMarkupText(dc, &m, r, u"<b>Bold</b>, <i>italic</i>, <c #C02020>red</c>, <s>selected</s> and {a x}a link{/a}",
                              0xFF000000, linkRects, nullptr, links, 0);
}

// Premultiplied 0xAARRGGBB words as straight R,G,B,A bytes.
std::vector<unsigned char> StraightRgba(const UiLib::CRenderContext& dc) {
    std::vector<unsigned char> out;
    out.reserve(static_cast<size_t>(dc.GetWidth()) * static_cast<size_t>(dc.GetHeight()) * 4);
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x) {
            const uint32_t p = dc.GetPixel(x, y);
            const uint32_t a = p >> 24;
            for (int shift : {16, 8, 0}) {
                const uint32_t c = (p >> shift) & 0xFF;
                // This undoes the premultiplication with rounding and caps the result at 255, and
                // a pixel with alpha 0 gives 0. For example, a = 128 and c = 64 give (64·255 + 64)
                // / 128 = 128.
                out.push_back(static_cast<unsigned char>(a ? std::min(255u, (c * 255 + a / 2) / a) : 0));
            }
            out.push_back(static_cast<unsigned char>(a));
        }
    return out;
}

}  // namespace

// The return code is 2 for a wrong argument count. It is 1 when the context cannot be made or the
// PNG cannot be written, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_sample out.png\n");
        return 2;
    }
    rendertest::FakeManager m;
    UiLib::CRenderContext dc(kWidth, kHeight);
    if (!dc.Ok()) return 1;
    // Shapes come first because their gradient is the background that the images and text are
    // drawn over.
    PaintShapes(&dc);
    PaintImages(&dc, m);
    PaintText(&dc, m);
    const std::vector<unsigned char> rgba = StraightRgba(dc);
    // The row stride is kWidth·4 bytes, because the buffer is tightly packed RGBA.
    return stbi_write_png(argv[1], kWidth, kHeight, 4, rgba.data(), kWidth * 4) ? 0 : 1;
}
