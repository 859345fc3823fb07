// The tray menu on a real display: placement at the point and at the screen
// edges, the teal highlight under the pointer, and every way to close it
// giving the right answer exactly once.
#include "tests/popups/PopupFixture.h"
#include "uilib/core/PopupMenuWindow.h"

#include <optional>

namespace popuptest {
namespace {

using UiLib::CPopupMenuWindow;
using UiLib::PopupAlign;

constexpr int kExit = 40001;
constexpr uint32_t kTeal = 0x4FB6AB;

class PopupMenuTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        menu = std::make_unique<CPopupMenuWindow>(*ws);
    }
    void TearDown() override {
        menu.reset();
        PopupTest::TearDown();
    }
    // Opens the menu and waits until it is on screen and holds the focus.
    void Open(std::vector<CPopupMenuWindow::Item> items, int x, int y, PopupAlign align) {
        ASSERT_TRUE(menu->Open(std::move(items), x, y, align, RecordAnswers()));
        ASSERT_TRUE(PumpUntil([&] { return Mapped(Id()) && menu->GetWindow().HasFocus(); }));
    }
    WindowId Id() { return menu->GetWindow().Id(); }
    std::optional<int> Answer() { return AnswerFor(Id()); }

    std::unique_ptr<CPopupMenuWindow> menu;
};

// The tests that read nothing back from the screen run on both back-ends.
using PopupMenuAnswers = OnBothBackends<PopupMenuTest>;
INSTANTIATE_TEST_SUITE_P(Backends, PopupMenuAnswers,
                         ::testing::Values(testsupport::Backend::X11, testsupport::Backend::Headless),
                         testsupport::BackendName);

const std::vector<CPopupMenuWindow::Item> kExitOnly{{kExit, "退出"}};
const std::vector<CPopupMenuWindow::Item> kThree{{1, "显示设置"}, {2, "暂停护眼"}, {kExit, "退出"}};

TEST_F(PopupMenuTest, HoveredItemIsTealWithWhiteTextAndAClickChoosesIt) {
    Open(kExitOnly, 800, 500, PopupAlign::Left);
    Rect r = ServerRect(Id());
    EXPECT_EQ(r.left, 800);
    EXPECT_EQ(r.top, 500);
    Rect row{r.left + 1, r.top + 5, r.right - 1, r.bottom - 5};

    Shot before = Grab(r, "menu_idle");
    EXPECT_EQ(before.Count(row, kTeal), 0);
    EXPECT_GT(before.CountDark(row), 2 * 10);  // "退出" in dark text

    MoveTo(r.left + 30, (r.top + r.bottom) / 2);
    ASSERT_TRUE(PumpUntil([&] { return menu->GetHotItem() == 0; }));
    Shot hot = Grab(r, "menu_hover");
    // The row is teal but for its text, which is white.
    EXPECT_GT(hot.Count(row, kTeal), row.Width() * row.Height() * 7 / 10);
    EXPECT_GT(hot.CountLight(row), 2 * 10);
    EXPECT_EQ(hot.CountDark(row), 0);

    Button(1, true);
    Button(1, false);
    EXPECT_EQ(Answer(), kExit);
}

TEST_P(PopupMenuAnswers, ClickOutsideAnswersNone) {
    Open(kExitOnly, 800, 500, PopupAlign::Left);
    // A press over another client's area is still ours while the menu is up.
    Click(200, 200);
    EXPECT_EQ(Answer(), CPopupMenuWindow::kNone);
}

TEST_P(PopupMenuAnswers, ReleaseOffTheItemsKeepsItOpen) {
    Open(kExitOnly, 800, 500, PopupAlign::Left);
    // The release of the right click that opened the menu->
    MoveTo(790, 490);
    Button(3, false);
    Pump(100);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(answers.empty());
    Key(XK_Escape);
    EXPECT_EQ(Answer(), CPopupMenuWindow::kNone);
}

TEST_P(PopupMenuAnswers, KeyboardMovesTheHighlightAndChooses) {
    struct Case {
        const char* what;
        std::vector<KeySym> keys;
        int expected;
    };
    const Case cases[] = {
        {"Down Enter: the first", {XK_Down, XK_Return}, 1},
        {"Down Down Enter: the second", {XK_Down, XK_Down, XK_Return}, 2},
        {"Up wraps to the last", {XK_Up, XK_Return}, kExit},
        {"Down past the end wraps", {XK_Down, XK_Down, XK_Down, XK_Down, XK_Return}, 1},
        {"Enter without highlight does nothing, Escape closes", {XK_Return, XK_Escape}, CPopupMenuWindow::kNone},
        {"Escape after moving", {XK_Down, XK_Escape}, CPopupMenuWindow::kNone},
    };
    for (const Case& c : cases) {
        // Far from the pointer, so that it does not highlight anything.
        MoveTo(50, 50);
        Open(kThree, 800, 500, PopupAlign::Left);
        for (KeySym k : c.keys) Key(k);
        EXPECT_EQ(Answer(), c.expected) << c.what;
    }
}

TEST_F(PopupMenuTest, RightAlignedAndKeptOnScreenAtTheEdges) {
    struct Case {
        const char* what;
        int x, y;
        PopupAlign align;
    };
    const Case cases[] = {
        {"right-aligned in the middle", 900, 400, PopupAlign::Right},
        {"tray corner: upwards, left of the point", 1900, 1075, PopupAlign::Right},
        {"left-aligned at the right edge: flips", 1910, 300, PopupAlign::Left},
        {"bottom edge: upwards", 300, 1079, PopupAlign::Left},
    };
    for (const Case& c : cases) {
        MoveTo(50, 50);
        Open(kThree, c.x, c.y, c.align);
        Rect r = ServerRect(Id());
        EXPECT_GE(r.left, 0) << c.what;
        EXPECT_LE(r.right, 1920) << c.what;
        EXPECT_GE(r.top, 0) << c.what;
        EXPECT_LE(r.bottom, 1080) << c.what;
        // A corner of the menu is on the point.
        EXPECT_TRUE(r.left == c.x || r.right == c.x) << c.what;
        EXPECT_TRUE(r.top == c.y || r.bottom == c.y) << c.what;
        if (c.align == PopupAlign::Right && c.x > 200) {
            EXPECT_EQ(r.right, c.x) << c.what;
        }
        if (c.y > 1000) {
            EXPECT_EQ(r.bottom, c.y) << c.what;
        }
        if (c.x == 1900) Grab({r.left - 20, r.top - 20, 1920, 1080}, "menu_corner");
        Key(XK_Escape);
        EXPECT_EQ(Answer(), CPopupMenuWindow::kNone) << c.what;
    }
}

TEST_P(PopupMenuAnswers, ReopeningDismissesTheOpenMenuFirst) {
    Open(kExitOnly, 800, 500, PopupAlign::Left);
    std::vector<int> first;
    ASSERT_TRUE(menu->Open(kThree, 300, 300, PopupAlign::Left, [&](int id) { first.push_back(id); }));
    ASSERT_TRUE(PumpUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers.front(), CPopupMenuWindow::kNone);
    EXPECT_TRUE(menu->IsOpen());
    menu->Dismiss();
    ASSERT_TRUE(PumpUntil([&] { return first.size() == 1; }));
    EXPECT_EQ(first.front(), CPopupMenuWindow::kNone);
    EXPECT_FALSE(menu->Open({}, 300, 300, PopupAlign::Left, [&](int id) { first.push_back(id); }));
    Pump(50);
    EXPECT_EQ(first.size(), 1u);
}

TEST_P(PopupMenuAnswers, DestroyedMenuLetsGoAndAnswersNothing) {
    for (bool dismissFirst : {false, true}) {
        menu = std::make_unique<CPopupMenuWindow>(*ws);
        Open(kExitOnly, 800, 500, PopupAlign::Left);
        WindowId id = Id();
        // A dismissal's answer is still queued when the menu goes away.
        if (dismissFirst) menu->Dismiss();
        menu.reset();
        Pump(100);
        EXPECT_TRUE(answers.empty()) << dismissFirst;
        EXPECT_FALSE(Mapped(id)) << dismissFirst;
        EXPECT_EQ(ws->GetCapture(), 0u) << dismissFirst;
    }
}

}  // namespace
}  // namespace popuptest
