// Pixel checks of the render engine's arithmetic: image placement, source
// cutting, tiling, fade, nine-grid borders, fills and the layered passes.
#include <gtest/gtest.h>

#include <vector>

#include "tests/render/FakeManager.h"
#include "uilib/render/ClipScope.h"
#include "uilib/render/RenderContext.h"
#include "uilib/render/RenderUI.h"

using rendertest::FakeManager;
using UiLib::CRenderContext;
using UiLib::CRenderUI;
using UiLib::RECT;

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

TEST(RenderImage, DestIsRelativeToControlAndCut) {
    FakeManager m;
    m.AddSolid(u"red", 4, 4, kRed);
    CRenderContext dc(80, 80);
    const RECT item{10, 10, 52, 52};  // a 42 x 42 option
    // The dest is offset by the control's origin (10, 10), giving {18, 18, 40, 40}. Red therefore
    // covers pixels 18–39 and nothing at 17 or 40.
    ASSERT_TRUE(CRenderUI::DrawImageSpec(&dc, &m, item, item, u"file='red' dest='8,8,30,30'"));
    EXPECT_EQ(dc.GetPixel(18, 18), kRed);
    EXPECT_EQ(dc.GetPixel(39, 39), kRed);
    EXPECT_EQ(dc.GetPixel(40, 40), 0u);
    EXPECT_EQ(dc.GetPixel(17, 17), 0u);

    // Cut to the control's right and bottom edges.
    CRenderContext dc2(80, 80);
    // The dest here becomes {40, 40, 100, 100} and is cut to the control's {40, 40, 52, 52}, so
    // pixel 51 is the last red one.
    CRenderUI::DrawImageSpec(&dc2, &m, item, item, u"file='red' dest='30,30,90,90'");
    EXPECT_EQ(dc2.GetPixel(51, 51), kRed);
    EXPECT_EQ(dc2.GetPixel(52, 52), 0u);
}

TEST(RenderImage, TabSeparatedSpecFillsTheWholeControl) {
    FakeManager m;
    m.AddSolid(u"red", 4, 4, kRed);
    CRenderContext dc(40, 40);
    const RECT item{0, 0, 20, 20};
    // The tab ends parsing after file=, so the dest is ignored and the 4 x 4 image is stretched
    // over all 20 x 20 pixels.
    CRenderUI::DrawImageSpec(&dc, &m, item, item, u"file='red'\tdest='2,2,6,6'");
    EXPECT_EQ(dc.GetPixel(0, 0), kRed);
    EXPECT_EQ(dc.GetPixel(19, 19), kRed);
    EXPECT_EQ(dc.GetPixel(20, 20), 0u);
}

TEST(RenderImage, SourceIsCutToTheBitmap) {
    FakeManager m;
    m.AddSolid(u"red", 10, 10, kRed);
    CRenderContext dc(40, 40);
    const RECT item{0, 0, 40, 40};
    // The source is cut to the 10 x 10 bitmap, and that bitmap is then stretched over the whole 40
    // x 40 control.
    CRenderUI::DrawImageSpec(&dc, &m, item, item, u"file='red' source='0,0,9999,9999'");
    // Uncut, the bitmap would fill 40/9999 of the control.
    EXPECT_EQ(dc.GetPixel(39, 39), kRed);
    EXPECT_EQ(dc.GetPixel(20, 20), kRed);
}

TEST(RenderImage, MissingImageIsNotAnError) {
    FakeManager m;
    CRenderContext dc(10, 10);
    const RECT item{0, 0, 10, 10};
    // A spec whose image cannot be found still returns true. It returns false without a manager,
    // and DrawImageEntry returns false for an empty or unknown name.
    EXPECT_TRUE(CRenderUI::DrawImageSpec(&dc, &m, item, item, u"file='nothere.png'"));
    EXPECT_FALSE(CRenderUI::DrawImageSpec(&dc, nullptr, item, item, u"file='x'"));
    EXPECT_FALSE(CRenderUI::DrawImageEntry(&dc, &m, item, item, u"", nullptr, item, {}, {}, 0, 255, false, false, false, false));
    EXPECT_FALSE(CRenderUI::DrawImageEntry(&dc, &m, item, item, u"nothere", nullptr, item, {}, {}, 0, 255, false, false, false, false));
}

TEST(RenderImage, DestOutsidePaintRectDrawsNothing) {
    FakeManager m;
    m.AddSolid(u"red", 4, 4, kRed);
    CRenderContext dc(40, 40);
    const RECT item{0, 0, 40, 40};
    // The dest {0, 0, 10, 10} does not meet the paint rect {30, 30, 40, 40}, so nothing is drawn
    // even inside the control.
    CRenderUI::DrawImageSpec(&dc, &m, item, RECT{30, 30, 40, 40}, u"file='red' dest='0,0,10,10'");
    EXPECT_EQ(dc.GetPixel(5, 5), 0u);
}

TEST(RenderImage, XTiledColumnsAre30_30_30_10) {
    FakeManager m;
    // A 30-pixel strip whose first column is red: each tile start shows red.
    m.AddImage(u"strip", 30, 4, [](int x, int) { return x == 0 ? kRed : kBlue; });
    CRenderContext dc(120, 20);
    const RECT item{0, 0, 100, 20};
    // The 100-pixel width takes three full 30-pixel tiles that start at 0, 30 and 60, plus a last
    // tile at 90 that is cut to 10 pixels.
    CRenderUI::DrawImageSpec(&dc, &m, item, item, u"file='strip' xtiled='true'");
    for (int x : {0, 30, 60, 90}) EXPECT_EQ(dc.GetPixel(x, 10), kRed) << x;
    for (int x : {1, 29, 31, 59, 89, 91, 99}) EXPECT_EQ(dc.GetPixel(x, 10), kBlue) << x;
    EXPECT_EQ(dc.GetPixel(100, 10), 0u);  // the last column is cut to 10
    // Each column is stretched to the full height.
    EXPECT_EQ(dc.GetPixel(30, 0), kRed);
    EXPECT_EQ(dc.GetPixel(30, 19), kRed);
}

TEST(RenderImage, BothTiledKeepsTilesUnscaled) {
    FakeManager m;
    m.AddImage(u"tile", 10, 10, [](int x, int y) { return x == 0 && y == 0 ? kRed : kGreen; });
    CRenderContext dc(40, 40);
    const RECT item{0, 0, 25, 25};
    // The 10 x 10 tiles start at 0, 10 and 20 on each axis, so (10, 20) is the red origin of a
    // tile. The tile at 20 is cut at the control's edge, 25.
    CRenderUI::DrawImageSpec(&dc, &m, item, item, u"file='tile' xtiled='true' ytiled='true'");
    EXPECT_EQ(dc.GetPixel(10, 20), kRed);
    EXPECT_EQ(dc.GetPixel(11, 20), kGreen);
    EXPECT_EQ(dc.GetPixel(24, 24), kGreen);
    EXPECT_EQ(dc.GetPixel(25, 25), 0u);
}

TEST(RenderImage, FadeKeepsTheLowByte) {
    FakeManager m;
    m.AddSolid(u"white", 4, 4, 0xFFFFFFFF);
    CRenderContext dc(10, 10), dc2(10, 10);
    const RECT item{0, 0, 10, 10};
    // 300 & 0xFF = 44 = 0x2C. Premultiplied white at that alpha has every channel equal to 0x2C.
    CRenderUI::DrawImageSpec(&dc, &m, item, item, u"file='white' fade='300'");
    EXPECT_EQ(dc.GetPixel(5, 5), 0x2C2C2C2Cu);  // 44, premultiplied
    CRenderUI::DrawImageSpec(&dc2, &m, item, item, u"file='white' fade='128'");
    EXPECT_EQ(dc2.GetPixel(5, 5), 0x80808080u);
}

TEST(RenderImage, NineGridCornersUnscaledAndHole) {
    FakeManager m;
    m.AddImage(u"frame", 10, 10, [](int x, int y) {
        if (x < 3 && y < 3) return kRed;
        if (x >= 7 && y >= 7) return kBlue;
        return kGreen;
    });
    for (bool hole : {false, true}) {
        CRenderContext dc(40, 40);
        const RECT item{0, 0, 40, 40};
        // The 3-pixel corners are copied unscaled while the middle is stretched from 4 to 34
        // pixels. So in a 40-pixel control, 0–2 is red, 37–39 is blue, and hole='true' leaves the
        // middle 3–36 empty.
        CRenderUI::DrawImageSpec(&dc, &m, item, item, hole ? u"file='frame' corner='3,3,3,3' hole='true'"
                                                           : u"file='frame' corner='3,3,3,3'");
        EXPECT_EQ(dc.GetPixel(2, 2), kRed);
        EXPECT_EQ(dc.GetPixel(3, 3), hole ? 0u : kGreen);
        EXPECT_EQ(dc.GetPixel(37, 37), kBlue);
        EXPECT_EQ(dc.GetPixel(36, 36), hole ? 0u : kGreen);
        EXPECT_EQ(dc.GetPixel(20, 1), kGreen);  // top edge
        EXPECT_EQ(dc.GetPixel(20, 20), hole ? 0u : kGreen);
    }
}

TEST(RenderBitmap, CopyModeReplacesPixels) {
    FakeManager m;
    m.AddSolid(u"half", 4, 4, 0x80000080);
    CRenderContext dc(4, 4);
    const RECT r{0, 0, 4, 4};
    CRenderUI::FillColor(&dc, r, kRed);
    // The last argument false copies the half-alpha pixels over the red fill instead of blending
    // them.
    CRenderUI::DrawBitmap(&dc, m.images[u"half"]->bitmap, r, r, r, {}, false);
    EXPECT_EQ(dc.GetPixel(1, 1), 0x80000080u);
    // Blended instead, red shows through.
    CRenderUI::FillColor(&dc, r, kRed);
    CRenderUI::DrawBitmap(&dc, m.images[u"half"]->bitmap, r, r, r, {}, true);
    // Blending premultiplied 0x80000080 over opaque red keeps 255·127/255 = 0x7F of the red. Alpha
    // becomes 0x80 + 0x7F = 0xFF, and blue stays 0x80.
    EXPECT_EQ(dc.GetPixel(1, 1), 0xFF7F0080u);
}

TEST(RenderFill, TransparentColoursDrawNothing) {
    CRenderContext dc(10, 10);
    const RECT r{0, 0, 10, 10};
    // A fill colour with alpha 0 leaves the pixels untouched.
    CRenderUI::FillColor(&dc, r, 0x00FF0000);
    EXPECT_EQ(dc.GetPixel(5, 5), 0u);
    // The two alphas 0x01 and 0x00 average to 0, so the whole gradient is skipped.
    CRenderUI::FillGradient(&dc, r, 0x01FF0000, 0x000000FF, false, 16);  // average alpha 0
    EXPECT_EQ(dc.GetPixel(5, 5), 0u);
    CRenderUI::FillColor(&dc, r, 0x80FF0000);
    // Premultiplying 0xFF red at alpha 0x80 gives 0x80 in both the red and alpha bytes.
    EXPECT_EQ(dc.GetPixel(5, 5), 0x80800000u);
}

TEST(RenderFill, GradientRunsFromFirstToSecond) {
    CRenderContext dc(100, 10);
    // With false the gradient runs left to right, and with true it runs top to bottom. Only the
    // end pixels are checked, against loose bounds.
    CRenderUI::FillGradient(&dc, {0, 0, 100, 10}, kRed, kBlue, false, 16);
    uint32_t left = dc.GetPixel(0, 5), right = dc.GetPixel(99, 5);
    EXPECT_GT((left >> 16) & 0xFF, 240u);
    EXPECT_LT(left & 0xFF, 15u);
    EXPECT_GT(right & 0xFF, 240u);
    CRenderContext v(10, 100);
    CRenderUI::FillGradient(&v, {0, 0, 10, 100}, kRed, kBlue, true, 16);
    EXPECT_GT(v.GetPixel(5, 99) & 0xFF, 240u);
    // Average alpha 0x80 applies to the whole fill.
    CRenderContext t(10, 10);
    // (0xFF + 0x01) / 2 = 0x80 is the alpha used for every pixel of the fill.
    CRenderUI::FillGradient(&t, {0, 0, 10, 10}, 0xFFFF0000, 0x01FF0000, false, 16);
    EXPECT_EQ(t.GetPixel(5, 5) >> 24, 0x80u);
}

TEST(RenderLines, FrameLiesInsideAndIgnoresAlpha) {
    CRenderContext dc(20, 20);
    // The alpha-0 colour still draws opaque red. A 1-pixel frame of {2, 2, 12, 12} covers rows and
    // columns 2 to 11 only.
    CRenderUI::DrawRect(&dc, {2, 2, 12, 12}, 1, 0x00FF0000);
    EXPECT_EQ(dc.GetPixel(2, 2), kRed);
    EXPECT_EQ(dc.GetPixel(11, 11), kRed);
    EXPECT_EQ(dc.GetPixel(12, 12), 0u);
    EXPECT_EQ(dc.GetPixel(6, 6), 0u);
    CRenderUI::DrawLine(&dc, {0, 15, 20, 15}, 1, kBlue);
    EXPECT_EQ(dc.GetPixel(10, 15), kBlue);
    EXPECT_EQ(dc.GetPixel(10, 16), 0u);
}

TEST(RenderLayered, ClearAndFixAlpha) {
    uint32_t px[4 * 2] = {0x00000000, 0x00102030, 0x80402010, 0xFFFFFFFF,  // row 0
                          0x00000001, 0x00000000, 0xFF000000, 0x00FFFFFF};
    // The rectangle reaches past the buffer: it is cut, not overrun.
    CRenderUI::FixAlphaForLayered(px, 4, 2, {-5, -5, 100, 100});
    EXPECT_EQ(px[0], 0x00000000u);  // pure black stays transparent
    EXPECT_EQ(px[1], 0xFF102030u);
    EXPECT_EQ(px[2], 0x80402010u);
    EXPECT_EQ(px[4], 0xFF000001u);
    EXPECT_EQ(px[7], 0xFFFFFFFFu);
    // ClearForLayered zeroes x ≥ 1 of row 1, which is px[5] to px[7]. It keeps px[4] at x = 0 and
    // all of row 0.
    CRenderUI::ClearForLayered(px, 4, 2, {1, 1, 100, 100});
    EXPECT_EQ(px[3], 0xFFFFFFFFu);
    EXPECT_EQ(px[4], 0xFF000001u);
    EXPECT_EQ(px[5], 0u);
    EXPECT_EQ(px[7], 0u);
}

TEST(RenderColor, AdjustColor) {
    // 180, 100, 100 is the setting that leaves the colour unchanged, whatever its channels.
    EXPECT_EQ(CRenderUI::AdjustColor(0x12345678, 180, 100, 100), 0x12345678u);
    EXPECT_EQ(CRenderUI::AdjustColor(0xFFFF0000, 300, 100, 100), 0xFF00FF00u);  // hue +120
    EXPECT_EQ(CRenderUI::AdjustColor(0x80FF0000, 60, 100, 100), 0x800000FFu);   // hue -120 wraps
    // Saturation 0 turns pure red into mid grey 0x80, and full alpha stays.
    EXPECT_EQ(CRenderUI::AdjustColor(0xFFFF0000, 180, 0, 100), 0xFF808080u);    // no saturation
    EXPECT_EQ(CRenderUI::AdjustColor(0x7FFF0000, 180, 100, 0), 0x7F000000u);    // alpha stays
}

TEST(RenderContext, BorrowedPixelsAreDrawnInPlace) {
    // A window's back buffer whose rows are longer than the drawing.
    constexpr int kRowPixels = 8;
    constexpr uint32_t kPadding = 0xDEADBEEF;
    std::vector<uint32_t> buffer(kRowPixels * 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 5; x < kRowPixels; ++x) buffer[y * kRowPixels + x] = kPadding;
    {
        // The stride is given in bytes, 8 pixels · 4 = 32, while only 5 columns are drawn. The
        // fill {1, 1, 9, 9} is therefore cut to x 1–4 and y 1–3, and columns 5–7 keep their
        // padding.
        CRenderContext dc(buffer.data(), 5, 4, kRowPixels * 4);
        ASSERT_TRUE(dc.Ok());
        CRenderUI::FillColor(&dc, {1, 1, 9, 9}, 0x80FF0000);
        // Flush is called while the context is still alive and before the buffer is read.
        dc.Flush();
    }
    EXPECT_EQ(buffer[0], 0u);
    EXPECT_EQ(buffer[1 * kRowPixels + 1], 0x80800000u);
    EXPECT_EQ(buffer[3 * kRowPixels + 4], 0x80800000u);
    for (int y = 0; y < 4; ++y)
        for (int x = 5; x < kRowPixels; ++x) EXPECT_EQ(buffer[y * kRowPixels + x], kPadding) << x << "," << y;
    // B, G, R, A in memory, premultiplied.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&buffer[2 * kRowPixels + 2]);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[2], 0x80);
    EXPECT_EQ(bytes[3], 0x80);
}

TEST(RenderClip, ScopeRestoresThePreviousClip) {
    CRenderContext dc(20, 20);
    const RECT all{0, 0, 20, 20};
    {
        UiLib::TClipScope outer(&dc, {0, 0, 10, 10});
        {
            // The inner clip meets the outer one as {5, 5, 10, 10}, and its rounded corner removes
            // the pixel (5, 5).
            UiLib::TClipScope inner(&dc, {5, 5, 20, 20}, {5, 5, 15, 15}, 6, 6);
            CRenderUI::FillColor(&dc, all, kRed);
        }
        EXPECT_EQ(dc.GetPixel(7, 7), kRed);
        EXPECT_EQ(dc.GetPixel(5, 5), 0u);  // cut by the rounded corner
        EXPECT_EQ(dc.GetPixel(12, 12), 0u);
        // After the inner scope ends, the outer clip alone still holds (12, 12) out.
        CRenderUI::FillColor(&dc, all, kGreen);
        EXPECT_EQ(dc.GetPixel(12, 12), 0u);
    }
    // With both scopes gone, the fill reaches the whole context again.
    CRenderUI::FillColor(&dc, all, kBlue);
    EXPECT_EQ(dc.GetPixel(19, 19), kBlue);
}

}  // namespace
