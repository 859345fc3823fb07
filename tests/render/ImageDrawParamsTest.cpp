// Image-spec parsing: separators, relative dest, number lists and the
// per-pass drawing of several images.
#include <gtest/gtest.h>

#include "uilib/render/ImageDrawParams.h"

using UiLib::ParseImageSpec;
using UiLib::RECT;

namespace {

const RECT kItem{10, 20, 210, 97};  // a 200 x 77 control

struct SpecCase {
    const char16_t* spec;
    const char16_t* modify;
    RECT dest;
    const char16_t* name;
};

TEST(ImageSpec, DestAndSeparators) {
    const SpecCase cases[] = {
        // Two spaces between pairs still parse.
        {u"file='a.png'  dest='0,20,200,77'", nullptr, {10, 40, 210, 97}, u"a.png"},
        // A tab ends the pass after the first pair: dest stays the control.
        {u"file='a.png'\tdest='0,20,20,30'", nullptr, kItem, u"a.png"},
        // No separator at all ends it too.
        {u"file='a.png'dest='0,20,20,30'", nullptr, kItem, u"a.png"},
        // A dest beyond the control is cut to it.
        {u"file='a.png' dest='0,20,300,300'", nullptr, {10, 40, 210, 97}, u"a.png"},
        // A bare name, spaces included, is the whole text.
        {u"Setting\\1 2.png", nullptr, kItem, u"Setting\\1 2.png"},
        // The modify pass adds a dest computed at paint time.
        {u"file='a.png'", u"dest='8,8,30,30'", {18, 28, 40, 50}, u"a.png"},
        // An empty value is ignored.
        {u"file='a.png' dest=''", nullptr, kItem, u"a.png"},
        // A value without its closing apostrophe stops the pass.
        {u"file='a.png' dest='1,1,2,2", nullptr, kItem, u"a.png"},
        // A short list leaves the missing numbers 0 instead of reading on.
        {u"file='a.png' dest='5,6'", nullptr, {15, 26, 10, 20}, u"a.png"},
    };
    for (const SpecCase& c : cases) {
        auto draws = ParseImageSpec(kItem, c.spec, c.modify);
        ASSERT_EQ(draws.size(), 1u) << UiLib::CUiString(c.spec).ToUtf8();
        EXPECT_EQ(draws[0].dest, c.dest) << UiLib::CUiString(c.spec).ToUtf8();
        EXPECT_TRUE(draws[0].name == c.name) << UiLib::CUiString(c.spec).ToUtf8();
    }
}

TEST(ImageSpec, ValueKeys) {
    auto d = ParseImageSpec(kItem,
                            u"file='a.png' source='1,2,3,4' corner='5,6,7,8' mask='0xffff00ff' fade='300' hole='true' "
                            u"xtiled='true' ytiled='TRUE'",
                            nullptr);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].source, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(d[0].corner, (RECT{5, 6, 7, 8}));
    EXPECT_EQ(d[0].mask, 0xFFFF00FFu);
    EXPECT_EQ(d[0].fade, 44);  // 300 keeps its low byte
    EXPECT_TRUE(d[0].hole);
    EXPECT_TRUE(d[0].xtiled);
    EXPECT_FALSE(d[0].ytiled);  // only the exact value "true"

    EXPECT_EQ(ParseImageSpec(kItem, u"file='a' mask='#FF102030'", nullptr)[0].mask, 0xFF102030u);
    // Keys are case-sensitive.
    EXPECT_EQ(ParseImageSpec(kItem, u"file='a' Fade='10'", nullptr)[0].fade, 255);
}

TEST(ImageSpec, SeveralFilesDrawInOrder) {
    auto d = ParseImageSpec(kItem, u"file='a.png' dest='0,0,10,10' file='b.png' dest='1,1,5,5'", nullptr);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(d[0].name == u"a.png");
    EXPECT_EQ(d[0].dest, (RECT{10, 20, 20, 30}));
    EXPECT_TRUE(d[1].name == u"b.png");
    EXPECT_EQ(d[1].dest, (RECT{11, 21, 15, 25}));
    // "res" replaces the name without counting as a pending image.
    EXPECT_EQ(ParseImageSpec(kItem, u"res='1' res='2'", nullptr).size(), 1u);
    // Each pass counts its own pending images: a file in the modify pass
    // alone does not draw the image string's file twice.
    EXPECT_EQ(ParseImageSpec(kItem, u"file='a.png'", u"file='b.png'").size(), 1u);
}

}  // namespace
