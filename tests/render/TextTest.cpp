// Text on every back-end: font choice, colour alpha, anti-aliasing,
// trimming, measuring, alignment, the CJK face fallback and the markup tag
// table.
#include <gtest/gtest.h>

#include "tests/render/FakeManager.h"
#include "uilib/render/RenderContext.h"
#include "uilib/render/RenderUI.h"

using rendertest::FakeManager;
using UiLib::CRenderContext;
using UiLib::CRenderUI;
using UiLib::RECT;

namespace {

// Bounds of the pixels with any alpha; empty when nothing was drawn.
RECT InkBounds(const CRenderContext& dc) {
    // r starts inverted, with left and top at the far edges and right and bottom at 0, so the
    // first inked pixel sets all four bounds. If no pixel has alpha it stays inverted, and IsEmpty
    // maps it to RECT{}.
    RECT r{dc.GetWidth(), dc.GetHeight(), 0, 0};
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x)
            if (dc.GetPixel(x, y) >> 24) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                // Right and bottom are exclusive. For example, a single inked pixel at (3,4) gives
                // {3,4,4,5}.
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r.IsEmpty() ? RECT{} : r;
}

// Compares over a's size only, so every caller passes two contexts of the same width and height.
bool SamePixels(const CRenderContext& a, const CRenderContext& b) {
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
}

// Only one font is registered, so 0 is the sole valid index. Both -1 and 5 must draw exactly like
// the default face, and index 0, the 30 px face, must draw differently.
TEST(PlainText, FontIndexOutsideTheListIsTheDefault) {
    FakeManager m;
    m.fonts.AddFont(u"微软雅黑", 30, true, false, false);
    auto draw = [&m](int font) {
        auto dc = std::make_unique<CRenderContext>(200, 60);
        RECT r{0, 0, 200, 60};
        CRenderUI::DrawPlainText(dc.get(), &m, r, u"Tavolen", 0xFF000000, font, UiLib::DT_SINGLELINE);
        return dc;
    };
    // Each call builds and fills its own context, so the three results can be compared pixel by
    // pixel.
    auto byDefault = draw(-1), beyond = draw(5), first = draw(0);
    EXPECT_FALSE(InkBounds(*byDefault).IsEmpty());
    EXPECT_TRUE(SamePixels(*byDefault, *beyond));
    EXPECT_FALSE(SamePixels(*byDefault, *first));
}

// The colour's alpha byte is 0, yet the text must still show. The loop runs both back-ends, and
// each gets a fresh manager so the font list starts empty.
TEST(PlainText, ColourAlphaIsForcedOpaque) {
    for (bool aa : {true, false}) {
        FakeManager m;
        m.antialiased = aa;
        m.fonts.AddFont(u"微软雅黑", 48, true, false, false);
        CRenderContext dc(100, 80);
        RECT r{0, 0, 100, 80};
        CRenderUI::DrawPlainText(&dc, &m, r, u"W", 0x00333333, 0, UiLib::DT_SINGLELINE);
        uint32_t maxAlpha = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) maxAlpha = std::max(maxAlpha, dc.GetPixel(x, y) >> 24);
        // The top alpha differs by path: 0xFE when anti-aliased and 0xFF on the platform path.
        EXPECT_EQ(maxAlpha, aa ? 0xFEu : 0xFFu);
    }
}

// DT_NOCLIP lets text run past the 80 px rectangle into the 400 px surface. Without the ellipsis
// the ink reaches beyond 150; with it the ink stays within 80.
TEST(PlainText, EndEllipsisKeepsTheTextInsideItsRectangle) {
    FakeManager m;
    const char16_t* text = u"abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz";
    for (bool ellipsis : {false, true}) {
        CRenderContext dc(400, 40);
        RECT r{0, 0, 80, 40};
        unsigned style = UiLib::DT_SINGLELINE | UiLib::DT_NOCLIP | (ellipsis ? UiLib::DT_END_ELLIPSIS : 0);
        CRenderUI::DrawPlainText(&dc, &m, r, text, 0xFF000000, -1, style);
        RECT ink = InkBounds(dc);
        if (ellipsis) EXPECT_LE(ink.right, 80);
        else EXPECT_GT(ink.right, 150);
    }
}

// With DT_CALCRECT the rectangle is an in-out value: its origin is kept and its size set from the
// measurement. The anti-aliased measure comes out one pixel wider and taller than the platform
// one.
TEST(PlainText, CalcRectIsTheMeasureBoundsPlusOne) {
    FakeManager m;
    CRenderContext dc(10, 10);
    // A zero-size rectangle at (5,7); only its origin is input.
    RECT aa{5, 7, 5, 7};
    CRenderUI::DrawPlainText(&dc, &m, aa, u"abc", 0xFF000000, -1, UiLib::DT_CALCRECT);
    m.antialiased = false;
    RECT plain{5, 7, 5, 7};
    CRenderUI::DrawPlainText(&dc, &m, plain, u"abc", 0xFF000000, -1, UiLib::DT_CALCRECT);
    EXPECT_EQ(aa.left, 5);
    EXPECT_EQ(aa.top, 7);
    EXPECT_GT(plain.Width(), 10);
    EXPECT_EQ(aa.Width(), plain.Width() + 1);
    EXPECT_EQ(aa.Height(), plain.Height() + 1);
    // Both calls only measure, so the context keeps no alpha at all.
    EXPECT_EQ(InkBounds(dc), RECT{});  // measuring draws nothing
}

// Without DT_SINGLELINE the anti-aliased path wraps at the rectangle's width, while the platform
// path keeps one line unless DT_WORDBREAK is given.
TEST(PlainText, WrappingDependsOnThePath) {
    FakeManager m;
    CRenderContext dc(10, 10);
    const char16_t* text = u"one two three four five six seven eight nine ten";
    RECT wrapped{0, 0, 80, 9999};
    CRenderUI::DrawPlainText(&dc, &m, wrapped, text, 0, -1, UiLib::DT_CALCRECT);
    RECT single{0, 0, 80, 9999};
    CRenderUI::DrawPlainText(&dc, &m, single, text, 0, -1, UiLib::DT_CALCRECT | UiLib::DT_SINGLELINE);
    // The threshold of 2 * single - 2 requires the wrapped text to be taller than about two single
    // lines.
    EXPECT_GT(wrapped.Height(), 2 * single.Height() - 2);
    // 81 allows the 80 px width plus the one pixel the anti-aliased measure adds.
    EXPECT_LE(wrapped.Width(), 81);
    // The platform path wraps only with DT_WORDBREAK.
    m.antialiased = false;
    RECT gdi{0, 0, 80, 9999};
    CRenderUI::DrawPlainText(&dc, &m, gdi, text, 0, -1, UiLib::DT_CALCRECT);
    // An unwrapped platform measure is the single-line height less that one extra pixel.
    EXPECT_EQ(gdi.Height(), single.Height() - 1);
    RECT gdiWrap{0, 0, 80, 9999};
    CRenderUI::DrawPlainText(&dc, &m, gdiWrap, text, 0, -1, UiLib::DT_CALCRECT | UiLib::DT_WORDBREAK);
    EXPECT_GT(gdiWrap.Height(), gdi.Height());
}

// Each style draws "Hi" in the same 200 x 100 rectangle and returns where its ink landed.
TEST(PlainText, AlignmentPlacesTheInk) {
    FakeManager m;
    auto inkOf = [&m](unsigned style) {
        CRenderContext dc(200, 100);
        RECT r{0, 0, 200, 100};
        CRenderUI::DrawPlainText(&dc, &m, r, u"Hi", 0xFF000000, -1, style);
        return InkBounds(dc);
    };
    RECT leftTop = inkOf(UiLib::DT_SINGLELINE);
    RECT centre = inkOf(UiLib::DT_SINGLELINE | UiLib::DT_CENTER | UiLib::DT_VCENTER);
    RECT rightBottom = inkOf(UiLib::DT_SINGLELINE | UiLib::DT_RIGHT | UiLib::DT_BOTTOM);
    EXPECT_LT(leftTop.left, 5);
    EXPECT_LT(leftTop.bottom, 30);
    // The ink's horizontal midpoint must sit within 3 px of the rectangle's centre, 100;
    // vertically the tolerance is 5 px around 50.
    EXPECT_NEAR((centre.left + centre.right) / 2, 100, 3);
    EXPECT_NEAR((centre.top + centre.bottom) / 2, 50, 5);
    EXPECT_GT(rightBottom.right, 195);
    EXPECT_GT(rightBottom.bottom, 90);
}

// Font 0 here is the 20 px face. The ink must stay within the box, which is inset from the surface
// on every side.
TEST(PlainText, InkIsAntialiasedAndInsideItsRectangle) {
    FakeManager m;
    m.fonts.AddFont(u"微软雅黑", 20, false, false, false);
    CRenderContext dc(240, 80);
    const RECT box{30, 10, 210, 70};
    RECT r = box;
    CRenderUI::DrawPlainText(&dc, &m, r, u"Tavolen 12", 0xFF000000, 0,
                             UiLib::DT_SINGLELINE | UiLib::DT_CENTER | UiLib::DT_VCENTER);
    const RECT ink = InkBounds(dc);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.left, box.left);
    EXPECT_GE(ink.top, box.top);
    EXPECT_LE(ink.right, box.right);
    EXPECT_LE(ink.bottom, box.bottom);
    // Grey anti-aliasing: edge pixels partly covered, in the alpha channel
    // itself (a layered window shows them half transparent).
    int partial = 0;
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x) {
            const uint32_t a = dc.GetPixel(x, y) >> 24;
            // Partial means any alpha from 1 to 0xEF, which counts pixels only partly covered by a
            // glyph.
            if (a > 0 && a < 0xF0) ++partial;
        }
    // More than ten such pixels show grey anti-aliasing rather than solid edges.
    EXPECT_GT(partial, 10);
}

// Measured single-line width must rise strictly with each longer string while the height stays
// that of the first.
TEST(PlainText, CalcRectGrowsWithTheText) {
    FakeManager m;
    CRenderContext dc(10, 10);
    int lastWidth = 0, height = 0;
    for (const char16_t* text : {u"a", u"ab", u"abc abc", u"abc abc abc abc"}) {
        RECT r{0, 0, 0, 0};
        CRenderUI::DrawPlainText(&dc, &m, r, text, 0xFF000000, -1, UiLib::DT_SINGLELINE | UiLib::DT_CALCRECT);
        EXPECT_GT(r.Width(), lastWidth) << UiLib::CUiString(text).ToUtf8();
        if (height == 0) height = r.Height();
        EXPECT_EQ(r.Height(), height);
        lastWidth = r.Width();
    }
    // The line height must be more than 8 px, so it cannot be a degenerate zero-size measure.
    EXPECT_GT(height, 8);
}

// All three faces are 24 px. The test draws index 1 as its underlined case and index 2 as its
// italic case.
TEST(PlainText, UnderlineAndItalicChangeTheInk) {
    FakeManager m;
    m.fonts.AddFont(u"微软雅黑", 24, false, false, false);
    m.fonts.AddFont(u"微软雅黑", 24, false, true, false);
    m.fonts.AddFont(u"微软雅黑", 24, false, false, true);
    auto draw = [&m](int font) {
        auto dc = std::make_unique<CRenderContext>(120, 50);
        RECT r{0, 0, 120, 50};
        CRenderUI::DrawPlainText(dc.get(), &m, r, u"ace", 0xFF000000, font, UiLib::DT_SINGLELINE);
        return dc;
    };
    auto plain = draw(0), underlined = draw(1), italic = draw(2);
    const RECT plainInk = InkBounds(*plain), underlineInk = InkBounds(*underlined);
    ASSERT_FALSE(plainInk.IsEmpty());
    // Letters without descenders: the underline is the lowest ink.
    EXPECT_GT(underlineInk.bottom, plainInk.bottom);
    EXPECT_LE(underlineInk.left, plainInk.left + 1);
    EXPECT_GE(underlineInk.right, plainInk.right - 1);
    EXPECT_FALSE(SamePixels(*plain, *italic));
}

// Each face is drawn with two strings that differ only in their ideograph, so identical output
// would mean the ideograph was never drawn.
TEST(PlainText, ChineseTextDrawsInAnInstalledFace) {
    // The skin's face is missing on the test systems, and a Latin face has
    // no ideographs: a fallback face draws them. Two different characters
    // giving the same ink would be missing-glyph boxes.
    for (const char16_t* face : {u"微软雅黑", u"Liberation Sans"}) {
        FakeManager m;
        m.fonts.AddFont(face, 24, false, false, false);
        auto draw = [&m](const char16_t* text) {
            auto dc = std::make_unique<CRenderContext>(80, 40);
            RECT r{0, 0, 80, 40};
            CRenderUI::DrawPlainText(dc.get(), &m, r, text, 0xFF000000, 0, UiLib::DT_SINGLELINE);
            return dc;
        };
        auto wei = draw(u"A微"), ruan = draw(u"A软");
        const RECT ink = InkBounds(*wei);
        // At size 24, the ink must be over 24 px wide and over 12 px tall.
        EXPECT_GT(ink.Width(), 24) << UiLib::CUiString(face).ToUtf8();
        EXPECT_GT(ink.Height(), 12) << UiLib::CUiString(face).ToUtf8();
        EXPECT_FALSE(SamePixels(*wei, *ruan)) << UiLib::CUiString(face).ToUtf8();
    }
}

// FindFont matches every attribute. The same face and size with the first flag set to true finds
// no record.
TEST(Fonts, TableFindsExactRecordsAndMeasures) {
    FakeManager m;
    UiLib::HFONT added = m.fonts.AddFont(u"微软雅黑", 14, false, false, false);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(m.fonts.FindFont(u"微软雅黑", 14, false, false, false), added);
    EXPECT_EQ(m.fonts.FindFont(u"微软雅黑", 14, true, false, false), nullptr);
    // The table was empty, so index 0 is the record just added. Its height must equal ascent plus
    // descent.
    const UiLib::TFontMetrics& metrics = m.fonts.GetFont(0)->metrics;
    EXPECT_GT(metrics.height, 10);
    EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
    EXPECT_GT(metrics.aveCharWidth, 2);
    EXPECT_GE(metrics.maxCharWidth, metrics.aveCharWidth);
}

// The first part checks that tags add no width: a colour span plus the <{> escape measures the
// same as the plain text with a literal '{'.
TEST(MarkupText, TagsAreInterpretedAndLinksReported) {
    FakeManager m;
    CRenderContext dc(300, 40);
    RECT plain{0, 0, 0, 0}, literal{0, 0, 0, 0};
    int none = 0;
    // Null link arrays with a count of 0 ask for no links.
    CRenderUI::DrawMarkupText(&dc, &m, plain, u"see here a{b", 0, nullptr, nullptr, none, UiLib::DT_CALCRECT);
    CRenderUI::DrawMarkupText(&dc, &m, literal, u"see <c #FF0000>here</c> a<{>b", 0, nullptr, nullptr, none,
                              UiLib::DT_CALCRECT);
    EXPECT_EQ(plain, literal);

    RECT links[2];
    UiLib::CUiString texts[2];
    // count is in-out: the capacity of links and texts going in, and the number of links found
    // coming out.
    int count = 2;
    RECT r{0, 0, 300, 40};
    CRenderUI::DrawMarkupText(&dc, &m, r, u"see {a http://x}here{/a} now", 0xFF000000, links, texts, count,
                              UiLib::DT_SINGLELINE);
    ASSERT_EQ(count, 1);
    // The link's text is the target given after "a" in the opening tag, not the visible word.
    EXPECT_TRUE(texts[0] == u"http://x");
    // The link rectangle must start after "see " (left above 5) and cover the visible word (width
    // above 10).
    EXPECT_GT(links[0].left, 5);
    EXPECT_GT(links[0].Width(), 10);
    // The link is drawn in the link colour (blue), the rest in black.
    bool blue = false;
    for (int y = links[0].top; y < links[0].bottom; ++y)
        for (int x = links[0].left; x < links[0].right; ++x) {
            uint32_t p = dc.GetPixel(x, y);
            // Blue here means alpha above 0xC0, blue above 0xC0 and red below 0x40.
            if ((p >> 24) > 0xC0 && (p & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x40) blue = true;
        }
    EXPECT_TRUE(blue);
}

TEST(MarkupText, BoldTagDarkensTheText) {
    // The CJK face has no bold style: bold is synthesised, so it shows in
    // the ink, not in the advance widths.
    FakeManager m;
    // Sums every pixel's alpha as a measure of how much ink the string leaves.
    auto ink = [&m](const char16_t* text) {
        CRenderContext dc(200, 40);
        RECT r{0, 0, 200, 40};
        int none = 0;
        CRenderUI::DrawMarkupText(&dc, &m, r, text, 0xFF000000, nullptr, nullptr, none, UiLib::DT_SINGLELINE);
        long sum = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) sum += dc.GetPixel(x, y) >> 24;
        return sum;
    };
    long normal = ink(u"Wide words"), bold = ink(u"<b>Wide words</b>");
    EXPECT_GT(normal, 0);
    // Bold must add more than a tenth; normal / 10 uses integer division.
    EXPECT_GT(bold, normal + normal / 10);
    // Outside a markup routine the same text is drawn literally.
    CRenderContext dc(10, 10);
    RECT tagged{}, literal{};
    CRenderUI::DrawPlainText(&dc, &m, tagged, u"<b>Wide</b>", 0, -1, UiLib::DT_CALCRECT);
    CRenderUI::DrawPlainText(&dc, &m, literal, u"Wide", 0, -1, UiLib::DT_CALCRECT);
    // DrawPlainText measures the tags as characters, so the tagged string is more than 10 px
    // wider.
    EXPECT_GT(tagged.Width(), literal.Width() + 10);
}

}  // namespace
