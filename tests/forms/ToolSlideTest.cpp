// The tool window's slide, driven as the UI loop drives it: a window that
// goes where each step says and a pointer that stays for a number of checks.
#include "forms/ToolSlide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kScreen = 1920;

struct SlideRun {
    std::vector<int> lefts;  // after each move
    std::vector<int> waits;  // after each step that is not the last
};

// Slides a window that starts at `left`; the pointer is over it for the
// first `hoverChecks` checks of the Hover phase.
SlideRun Slide(int left, int hoverChecks) {
    ToolSlide slide;
    slide.Start();
    SlideRun run;
    for (int guard = 0; guard < 1000; ++guard) {
        const ToolSlide::Step s = slide.Next(left, hoverChecks > 0, kScreen);
        if (s.move) {
            left = s.x;
            run.lefts.push_back(left);
        } else {
            --hoverChecks;
        }
        if (s.done) return run;
        run.waits.push_back(s.waitMs);
    }
    ADD_FAILURE() << "the slide never ended";
    return run;
}

}  // namespace

TEST(ToolSlide, OutInStepsOfEightWaitsWhileHoveredAndDocksInTwentiethSteps) {
    const SlideRun run = Slide(kScreen - 12, 3);
    // Out: 1908 -> 1716 in 24 moves of 8 pixels, 5 ms apart.
    std::vector<int> expected;
    for (int x = 1900; x >= 1716; x -= 8) expected.push_back(x);
    // In: the step is (1920 - 1716) / 20 = 10 until the left edge passes 1912.
    for (int x = 1726; x <= 1916; x += 10) expected.push_back(x);
    expected.push_back(1908);  // docked: 12 pixels show
    EXPECT_EQ(run.lefts, expected);

    std::vector<int> waits(24, 5);
    waits.insert(waits.end(), 3, 100);
    waits.insert(waits.end(), 20, 5);
    EXPECT_EQ(run.waits, waits);
}

TEST(ToolSlide, APointerThatLeftAtOnceSlidesStraightBack) {
    const SlideRun run = Slide(kScreen - 12, 0);
    ASSERT_EQ(run.lefts.size(), 24u + 20u + 1u);
    EXPECT_EQ(run.lefts[23], 1716);
    EXPECT_EQ(run.lefts[24], 1726);  // no wait of 100 ms between out and in
    EXPECT_EQ(std::count(run.waits.begin(), run.waits.end(), 100), 0);
}

TEST(ToolSlide, AWindowAlreadyOutOnlyComesBack) {
    // Dragged out to 1500 by the user: no move outwards, step (1920-1500)/20 = 21.
    const SlideRun run = Slide(1500, 0);
    ASSERT_FALSE(run.lefts.empty());
    EXPECT_EQ(run.lefts.front(), 1521);
    EXPECT_EQ(run.lefts.back(), kScreen - 12);
}

TEST(ToolSlide, AStepOfZeroDocksAtOnceInsteadOfLooping) {
    ToolSlide slide;
    slide.Start();
    // Out to the hover phase, then the user drags the window to 1910 while
    // hovering: 10 / 20 gives a step of 0.
    int left = 1716;
    ToolSlide::Step s = slide.Next(left, true, kScreen);
    EXPECT_FALSE(s.move);
    EXPECT_EQ(s.waitMs, 100);
    s = slide.Next(1910, false, kScreen);
    EXPECT_TRUE(s.done);
    EXPECT_EQ(s.x, kScreen - 12);
}
