// Popup placement: beside the anchor on the preferred side, flipped where
// only the other side fits, shifted inside where neither does.
#include <gtest/gtest.h>

#include "uilib/core/PopupPlacement.h"

namespace {

using UiLib::PlacePopup;
using UiLib::PopupAlign;
using UiLib::RECT;
using UiLib::SIZE;

// Each case gives the popup size, the anchor rectangle, the preferred side, the area to stay
// inside and the expected rectangle as left, top, right, bottom; for example, 100×50 at point
// 500,500 aligned Left gives 500,500,600,550.
struct Case {
    const char* what;
    SIZE size;
    RECT anchor;
    PopupAlign align;
    RECT area;
    RECT expected;
};

// A 1920×1080 screen used as the area by every case except the offset-area one.
constexpr RECT kScreen{0, 0, 1920, 1080};

TEST(PlacementTest, StaysBesideTheAnchorAndOnScreen) {
    // Traced example, "fits neither side": width 1000 at x 960 would end at 1960 going right and
    // start at −40 going left, so the expected rectangle is pushed in against the right edge, 920
    // to 1920. For "above keeps clear", below would reach 1110, past 1080, so the popup ends at
    // the anchor's top, 1040.
    const Case cases[] = {
        {"left edge on the point", {100, 50}, {500, 500, 500, 500}, PopupAlign::Left, kScreen, {500, 500, 600, 550}},
        {"right edge on the point", {100, 50}, {500, 500, 500, 500}, PopupAlign::Right, kScreen, {400, 500, 500, 550}},
        {"no room right: flips left", {100, 50}, {1900, 500, 1900, 500}, PopupAlign::Left, kScreen, {1800, 500, 1900, 550}},
        {"no room left: flips right", {100, 50}, {50, 500, 50, 500}, PopupAlign::Right, kScreen, {50, 500, 150, 550}},
        {"no room below: opens upwards", {100, 50}, {500, 1060, 500, 1060}, PopupAlign::Left, kScreen, {500, 1010, 600, 1060}},
        {"bottom-right corner", {100, 50}, {1919, 1079, 1919, 1079}, PopupAlign::Right, kScreen, {1819, 1029, 1919, 1079}},
        {"exactly fits below", {100, 50}, {500, 1030, 500, 1030}, PopupAlign::Left, kScreen, {500, 1030, 600, 1080}},
        {"above keeps clear of the anchor", {100, 50}, {500, 1040, 500, 1060}, PopupAlign::Left, kScreen, {500, 990, 600, 1040}},
        {"fits neither side: shifted in", {1000, 50}, {960, 10, 960, 10}, PopupAlign::Left, kScreen, {920, 10, 1920, 60}},
        {"taller than room both ways", {100, 600}, {10, 500, 10, 500}, PopupAlign::Left, kScreen, {10, 480, 110, 1080}},
        {"larger than the area: top-left in", {2000, 50}, {100, 100, 100, 100}, PopupAlign::Left, kScreen, {0, 100, 2000, 150}},
        {"anchor outside an offset area", {100, 50}, {50, 50, 50, 50}, PopupAlign::Left, {100, 100, 1000, 800}, {100, 100, 200, 150}},
    };
    // PlacePopup takes the area before the alignment, unlike the order of the Case fields.
    for (const Case& c : cases) EXPECT_EQ(PlacePopup(c.size, c.anchor, c.area, c.align), c.expected) << c.what;
}

}  // namespace
