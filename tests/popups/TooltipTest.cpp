// The tooltip on a real display: drawn beside the pointer with its border
// and legible text, kept on screen at the edges, wrapped when long, gone on
// Hide and on a click.
#include "tests/popups/PopupFixture.h"
#include "uilib/core/TooltipWindow.h"

namespace popuptest {
namespace {

using UiLib::CTooltipWindow;
using UiLib::CUiString;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBorderGrey = 0x767676;

class TooltipTest : public PopupTest {};

TEST_F(TooltipTest, DrawnBelowThePointerWithBorderAndText) {
    CTooltipWindow tip(*ws);
    tip.Show(u"护眼模式已开启", 600, 400);
    ASSERT_TRUE(PumpUntil([&] { return Mapped(tip.GetWindow().Id()); }));
    Rect r = ServerRect(tip.GetWindow().Id());
    EXPECT_EQ(r.left, 600);
    EXPECT_EQ(r.top, 400 + CTooltipWindow::kPointerHeight);
    // One line of 12-pixel text with its padding.
    EXPECT_GE(r.Height(), 20);
    EXPECT_LE(r.Height(), 32);
    EXPECT_GT(r.Width(), 7 * 12);

    Shot s = Grab(r, "tooltip");
    EXPECT_EQ(s.At(r.left, r.top), kBorderGrey);
    EXPECT_EQ(s.At(r.right - 1, r.bottom - 1), kBorderGrey);
    EXPECT_EQ(s.At(r.left + 2, r.top + 2), kWhite);
    Rect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    // Seven CJK characters leave plenty of dark pixels, and none on the border.
    EXPECT_GT(s.CountDark(inner), 7 * 10);
    EXPECT_EQ(s.Count({r.left, r.top, r.right, r.top + 1}, kBorderGrey), r.Width());

    tip.Hide();
    EXPECT_TRUE(PumpUntil([&] { return !Mapped(tip.GetWindow().Id()); }));
}

TEST_F(TooltipTest, KeptOnScreenAtTheEdges) {
    CTooltipWindow tip(*ws);
    struct Case {
        const char* what;
        int x, y;
    };
    const Case cases[] = {{"bottom-right corner", 1915, 1075}, {"right edge", 1910, 300}, {"bottom edge", 300, 1070}};
    for (const Case& c : cases) {
        tip.Show(u"距离疲劳还有 45 分钟", c.x, c.y);
        Pump(80);
        Rect r = ServerRect(tip.GetWindow().Id());
        EXPECT_GE(r.left, 0) << c.what;
        EXPECT_LE(r.right, 1920) << c.what;
        EXPECT_GE(r.top, 0) << c.what;
        EXPECT_LE(r.bottom, 1080) << c.what;
        // Where it cannot go below the pointer it ends above it.
        if (c.y + CTooltipWindow::kPointerHeight + r.Height() > 1080)
            EXPECT_LE(r.bottom, c.y) << c.what;
        else
            EXPECT_EQ(r.top, c.y + CTooltipWindow::kPointerHeight) << c.what;
    }
}

TEST_F(TooltipTest, LongTextWrapsWithinTheMaximumWidth) {
    CTooltipWindow tip(*ws);
    tip.Show(u"点击这里可以切换护眼颜色", 200, 200);
    Pump(80);
    Rect oneLine = ServerRect(tip.GetWindow().Id());
    CUiString longText;
    for (int i = 0; i < 8; ++i) longText += u"长时间使用电脑请注意休息，";
    tip.Show(longText, 200, 200);
    Pump(80);
    Rect wrapped = ServerRect(tip.GetWindow().Id());
    EXPECT_LE(wrapped.Width(), CTooltipWindow::kMaxWidth);
    EXPECT_GT(wrapped.Width(), CTooltipWindow::kMaxWidth - 40);
    EXPECT_GE(wrapped.Height(), 3 * (oneLine.Height() - 12));
    // The last line is drawn, not cut off: text in the lowest band.
    Shot s = Grab(wrapped, "tooltip_wrapped");
    EXPECT_GT(s.CountDark({wrapped.left + 1, wrapped.bottom - 20, wrapped.right - 1, wrapped.bottom - 1}), 10);
}

TEST_F(TooltipTest, EmptyTextOrAClickHidesIt) {
    CTooltipWindow tip(*ws);
    tip.Show(u"静音", 800, 500);
    ASSERT_TRUE(PumpUntil([&] { return Mapped(tip.GetWindow().Id()); }));
    Rect r = ServerRect(tip.GetWindow().Id());
    Click(r.left + 5, r.top + 5);
    EXPECT_TRUE(PumpUntil([&] { return !Mapped(tip.GetWindow().Id()); }));
    EXPECT_FALSE(tip.IsVisible());

    tip.Show(u"静音", 800, 500);
    ASSERT_TRUE(PumpUntil([&] { return Mapped(tip.GetWindow().Id()); }));
    tip.Show(u"", 800, 500);
    EXPECT_TRUE(PumpUntil([&] { return !Mapped(tip.GetWindow().Id()); }));
}

}  // namespace
}  // namespace popuptest
