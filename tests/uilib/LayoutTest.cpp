// Containers and layouts: the arithmetic of vertical, horizontal and
// floating placement, hit testing through containers, and tab pages.
#include "tests/uilib/UiFixture.h"
#include "uilib/core/AnimationTabLayoutUI.h"
#include "uilib/core/TabLayoutUI.h"

using namespace uitest;

using Layout = OffscreenUi;

// 100 / 3 gives each child 33 pixels; the one pixel left over stays empty below c, which ends at
// 99.
TEST_F(Layout, VerticalSharesHeightLeavingTheRemainderEmpty) {
    Build(u"<Window><VerticalLayout height=\"100\">"
          u"<Control name=\"a\"/><Control name=\"b\"/><Control name=\"c\"/></VerticalLayout></Window>",
          200, 100);
    EXPECT_EQ(Find(u"a")->GetPos(), (RECT{0, 0, 200, 33}));
    EXPECT_EQ(Find(u"b")->GetPos(), (RECT{0, 33, 200, 66}));
    EXPECT_EQ(Find(u"c")->GetPos(), (RECT{0, 66, 200, 99}));
}

TEST_F(Layout, ChildPaddingSeparatesFixedChildren) {
    Build(u"<Window><VerticalLayout childpadding=\"5\">"
          u"<Control name=\"a\" height=\"20\"/><Control name=\"b\" height=\"20\"/><Control name=\"rest\"/>"
          u"</VerticalLayout></Window>",
          100, 100);
    // a's 20 pixels plus 5 of padding.
    EXPECT_EQ(Find(u"b")->GetPos().top, 25);
    // The adjustable child gets 100 - 40 - 2 x 5.
    EXPECT_EQ(Find(u"rest")->GetPos(), (RECT{0, 50, 100, 100}));
}

TEST_F(Layout, MinimumHeightWinsOverFixedHeight) {
    Build(u"<Window><VerticalLayout><Control name=\"a\" height=\"10\" minheight=\"30\"/></VerticalLayout></Window>",
          100, 100);
    // minheight 30 overrides the fixed height 10.
    EXPECT_EQ(Find(u"a")->GetHeight(), 30);
}

TEST_F(Layout, HorizontalPaddingAndFixedHeight) {
    Build(u"<Window><HorizontalLayout inset=\"10,10,10,10\">"
          u"<Control name=\"a\" width=\"50\" padding=\"5,0,5,0\"/><Control name=\"b\" height=\"20\"/>"
          u"</HorizontalLayout></Window>",
          200, 100);
    // The inset leaves content 10..190 by 10..90; a's left padding moves it to 15 and, with no
    // fixed height, it fills the content's height.
    EXPECT_EQ(Find(u"a")->GetPos(), (RECT{15, 10, 65, 90}));
    // b takes what a and its padding leave of the 180-pixel content.
    EXPECT_EQ(Find(u"b")->GetPos(), (RECT{70, 10, 190, 30}));
}

// Negative floating coordinates count back from the parent's right edge, here the 200-wide layout
// p.
TEST_F(Layout, NegativeFloatingPositionCountsFromTheRightEdge) {
    Build(u"<Window><HorizontalLayout><VerticalLayout name=\"p\" width=\"200\">"
          u"<Control name=\"f\" float=\"true\" pos=\"-30,5,-10,25\"/></VerticalLayout></HorizontalLayout></Window>",
          300, 100);
    CControlUI* f = Find(u"f");
    // 200 - 30 = 170 and 200 - 10 = 190.
    EXPECT_EQ(f->GetPos(), (RECT{170, 5, 190, 25}));
    // The stored fixed x is the right edge's offset -10, not the left's, and the width 20 is -10 -
    // (-30).
    EXPECT_EQ(f->GetFixedXY(), (SIZE{-10, 5}));
    EXPECT_EQ(f->GetFixedWidth(), 20);
}

TEST_F(Layout, PosThenWidthAndHeightOverride) {
    Build(u"<Window><VerticalLayout><Button name=\"b\" float=\"true\" pos=\"0,0,0,0\" width=\"198\" height=\"22\"/>"
          u"</VerticalLayout></Window>");
    // width and height come after pos in the markup and replace its zero size.
    EXPECT_EQ(Find(u"b")->GetPos(), (RECT{0, 0, 198, 22}));
}

TEST_F(Layout, MouseChildFalseMakesTheContainerTheHit) {
    Build(u"<Window><VerticalLayout name=\"outer\"><VerticalLayout name=\"box\" mousechild=\"false\">"
          u"<Button name=\"b\"/></VerticalLayout></VerticalLayout></Window>");
    // With mousechild false the hit stops at the container even though its button lies under the
    // point.
    EXPECT_EQ(manager.FindControl(POINT{10, 10}), Find(u"box"));
    Find(u"box")->SetAttribute(u"mousechild", u"true");
    EXPECT_EQ(manager.FindControl(POINT{10, 10}), Find(u"b"));
}

TEST_F(Layout, MouseFalsePassesTheHitToWhatLiesBelow) {
    // The tool window stacks a mouse-less button over another one.
    Build(u"<Window><VerticalLayout>"
          u"<Button name=\"under\" float=\"true\" pos=\"0,0,50,50\"/>"
          u"<Button name=\"over\" float=\"true\" pos=\"0,0,50,50\" mouse=\"false\"/>"
          u"</VerticalLayout></Window>");
    // over is later and on top, but mouse false makes the hit fall through to under.
    EXPECT_EQ(manager.FindControl(POINT{20, 20}), Find(u"under"));
}

TEST_F(Layout, DuplicateNamesFindTheLastVisited) {
    // A container is visited after its children, later siblings after earlier ones.
    Build(u"<Window><VerticalLayout name=\"x\"><Button name=\"x\"/><Label name=\"y\"/><Text name=\"y\"/>"
          u"</VerticalLayout></Window>");
    // The button x comes first and its container, also x, after it, so the container is found.
    EXPECT_EQ(CUiString(Find(u"x")->GetClass()), CUiString(u"VerticalLayoutUI"));
    // Label y is visited before Text y, so the Text is found.
    EXPECT_EQ(CUiString(Find(u"y")->GetClass()), CUiString(u"TextUI"));
}

// Builds four pages in a 520 by 328 tab container of the given tag and drops the build's notes.
class TabLayout : public OffscreenUi {
protected:
    CTabLayoutUI* BuildTabs(const char16_t* tag) {
        std::u16string xml = u"<Window><VerticalLayout><";
        xml += tag;
        xml += u" name=\"tabs\" width=\"520\" height=\"328\"><Control name=\"p0\"/><Control name=\"p1\"/>"
               u"<Control name=\"p2\"/><Control name=\"p3\"/></";
        xml += tag;
        xml += u"></VerticalLayout></Window>";
        Build(xml, 600, 400);
        recorder.notes.clear();
        return FindAs<CTabLayoutUI>(u"tabs");
    }
};

TEST_F(TabLayout, SelectItemBoundsAndCurrentPage) {
    CTabLayoutUI* tabs = BuildTabs(u"TabLayout");
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_TRUE(Find(u"p0")->IsVisible());
    EXPECT_FALSE(Find(u"p1")->IsVisible());
    // Selecting the current page succeeds without a note; indexes 4 and -1 are out of range and
    // fail.
    EXPECT_TRUE(tabs->SelectItem(0));
    EXPECT_FALSE(tabs->SelectItem(4));
    EXPECT_FALSE(tabs->SelectItem(-1));
    EXPECT_TRUE(recorder.Seen("tabselect").empty());
    EXPECT_TRUE(tabs->SelectItem(2));
    ASSERT_EQ(recorder.Seen("tabselect").size(), 1u);
    // wParam carries the new index 2; lParam reads 0.
    EXPECT_EQ(recorder.notes.back().wParam, 2u);
    EXPECT_EQ(recorder.notes.back().lParam, 0);
    EXPECT_FALSE(Find(u"p0")->IsVisible());
    EXPECT_TRUE(Find(u"p2")->IsVisible());
}

TEST_F(TabLayout, RemovingTheCurrentPageSelectsTheFirst) {
    CTabLayoutUI* tabs = BuildTabs(u"TabLayout");
    tabs->SelectItem(2);
    // Removing the current page falls back to page 0.
    ASSERT_TRUE(tabs->Remove(Find(u"p2")));
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_TRUE(Find(u"p0")->IsVisible());
    // Removing a page before the current one shifts the index.
    tabs->SelectItem(2);
    tabs->Remove(Find(u"p0"));
    EXPECT_EQ(tabs->GetCurSel(), 1);
    // nullptr is no child, so removal fails.
    EXPECT_FALSE(tabs->Remove(nullptr));
}

TEST_F(TabLayout, AnimatedSlideStartsShortOfTheWidthAndSnapsOnTheSixteenthTick) {
    auto* tabs = static_cast<CAnimationTabLayoutUI*>(BuildTabs(u"AnimationTabLayout"));
    const RECT target = tabs->GetPos();
    ASSERT_EQ(target.Width(), 520);
    ASSERT_TRUE(tabs->AnimateSelectItem(3));
    // "tabselect" comes at once, before the slide.
    ASSERT_EQ(recorder.Seen("tabselect").size(), 1u);
    EXPECT_EQ(recorder.notes.back().wParam, 3u);
    // The new page stays hidden until the slide ends, and the tab starts 468 pixels right of its
    // place.
    EXPECT_FALSE(Find(u"p3")->IsVisible());
    EXPECT_EQ(tabs->GetCurrentRect().left, target.left + 468);
    EXPECT_NE(manager.GetNativeTimerId(tabs, 1), 0u);

    std::vector<int> lefts;
    for (int tick = 0; tick < 16; ++tick) {
        manager.SendEvent(tabs, CTLEVENT_TIMER, 1);
        lefts.push_back(tabs->GetPos().left);
    }
    EXPECT_TRUE(Find(u"p3")->IsVisible());
    // Each tick moves 34 pixels left, so after 15 ticks the left is 468 - 510 = -42 relative to
    // the target, 42 past it.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(lefts[i], target.left + 468 - 34 * (i + 1)) << "frame " << i;
    // The sixteenth tick snaps the tab to its exact place and makes p3 visible.
    EXPECT_EQ(lefts[15], target.left);
    EXPECT_EQ(tabs->GetPos(), target);
    EXPECT_EQ(manager.GetNativeTimerId(tabs, 1), 0u);  // stopped after the last frame
    // Every tick also sends a "timer" note, one for each of the 16.
    EXPECT_EQ(recorder.Seen("timer").size(), 16u);
}

TEST_F(TabLayout, AnimatedSlideToALowerPageComesFromTheLeft) {
    auto* tabs = static_cast<CAnimationTabLayoutUI*>(BuildTabs(u"AnimationTabLayout"));
    tabs->SelectItem(2);
    const RECT target = tabs->GetPos();
    ASSERT_TRUE(tabs->AnimateSelectItem(1));
    // A lower page starts 468 pixels to the left and moves right by 34 per tick.
    EXPECT_EQ(tabs->GetCurrentRect().left, target.left - 468);
    manager.SendEvent(tabs, CTLEVENT_TIMER, 1);
    EXPECT_EQ(tabs->GetPos().left, target.left - 468 + 34);
    EXPECT_TRUE(tabs->AnimateSelectItem(1));  // current page: nothing more
    // Index 4 is out of range for four pages.
    EXPECT_FALSE(tabs->AnimateSelectItem(4));
}

// sepwidth works only for a horizontal layout and sepheight only for a vertical one; a drag on the
// 4-pixel strip at the far edge changes the fixed size.
TEST_F(Layout, SeparatorStripDragResizesAlongTheLayoutsOwnAxis) {
    struct Case {
        const char* what;
        const char16_t* xml;
        bool vertical;
    };
    const Case cases[] = {
        {"horizontal",
         u"<Window><HorizontalLayout><HorizontalLayout name=\"s\" width=\"100\" sepwidth=\"4\" sepimm=\"true\"/>"
         u"<Control/></HorizontalLayout></Window>",
         false},
        {"vertical",
         u"<Window><VerticalLayout><VerticalLayout name=\"s\" height=\"100\" sepheight=\"4\" sepimm=\"true\"/>"
         u"<Control/></VerticalLayout></Window>",
         true},
    };
    for (const Case& c : cases) {
        Build(c.xml, 300, 300);
        CControlUI* s = Find(u"s");
        EXPECT_EQ(s->GetControlFlags(), static_cast<unsigned>(CTLFLAG_SETCURSOR)) << c.what;
        const RECT r = s->GetPos();
        // The grip lies 2 pixels inside the far edge, within the 4-pixel strip.
        const POINT grip = c.vertical ? POINT{50, r.bottom - 2} : POINT{r.right - 2, 50};
        const POINT moved = c.vertical ? POINT{50, grip.y + 30} : POINT{grip.x + 30, 50};
        Send(s, CTLEVENT_BUTTONDOWN, grip);
        Send(s, CTLEVENT_MOUSEMOVE, moved);
        Send(s, CTLEVENT_BUTTONUP, moved);
        // A 30-pixel drag grows the fixed 100 to 130.
        EXPECT_EQ(c.vertical ? s->GetFixedHeight() : s->GetFixedWidth(), 130) << c.what;
    }
    // The other axis's attribute gives no strip.
    Build(u"<Window><VerticalLayout><VerticalLayout name=\"w\" height=\"100\" sepwidth=\"4\"/></VerticalLayout></Window>");
    EXPECT_EQ(Find(u"w")->GetControlFlags(), 0u);
}
