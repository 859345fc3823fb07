// The framework's string, pointer array and string map.
#include <gtest/gtest.h>

#include <string>

#include "uilib/core/UiPtrArray.h"
#include "uilib/base/UiString.h"
#include "uilib/base/UiStringPtrMap.h"

using namespace UiLib;

// Each bad byte becomes its own U+FFFD, as the expected values show: two bytes give two
// replacements and three bytes give three, not one per bad sequence. The UTF-16 result is then
// encoded back to UTF-8, and each U+FFFD becomes the three bytes EF BF BD.
TEST(UiString, Utf8RoundTripsAndReplacesInvalidBytes)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
        std::string back;  // ToUtf8 of the result
    } cases[] = {
        {"", u"", ""},
        {"plain", u"plain", "plain"},
        {"加载资源文件失败", u"加载资源文件失败", "加载资源文件失败"},
        {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"a\xFF" "b", u"a\uFFFDb", "a\xEF\xBF\xBD" "b"},
        {"\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xE4\xB8", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // cut short
    };
    for (const Case& c : cases) {
        const CUiString s = CUiString::FromUtf8(c.utf8);
        // The u16string is built from data and length together, so the check holds even for the
        // empty case.
        EXPECT_EQ(std::u16string(s.GetData(), size_t(s.GetLength())), c.utf16) << c.utf8;
        EXPECT_EQ(s.ToUtf8(), c.back) << c.utf8;
    }
    // A lone surrogate has no UTF-8 form.
    EXPECT_EQ(CUiString(u"x\xD800y").ToUtf8(), "x\xEF\xBF\xBDy");
}

// Appending 200 characters one at a time goes past the inline buffer. Each step is checked,
// including the growth step itself.
TEST(UiString, GrowsPastTheInlineBufferAndKeepsValueSemantics)
{
    CUiString s;
    std::u16string expected;
    for (int i = 0; i < 200; ++i) {
        s += char16_t(u'a' + i % 26);
        expected += char16_t(u'a' + i % 26);
        // Building from GetData() alone reads up to the terminator, so this also checks that the
        // string stays null-terminated after every append.
        ASSERT_EQ(std::u16string(s.GetData()), expected) << i;
    }
    CUiString copy = s;
    // After the copy, MakeUpper on `s` must leave `moved` lowercase. That shows the copy owns its
    // own characters.
    CUiString moved = std::move(copy);
    s.MakeUpper();
    EXPECT_EQ(moved.GetLength(), 200);
    EXPECT_EQ(moved.GetAt(0), u'a');
    EXPECT_EQ(s.GetAt(0), u'A');
    EXPECT_TRUE(copy.IsEmpty());  // NOLINT: moved-from state is specified as empty

    // Appending a string to itself, inline and on the heap.
    CUiString self(u"ab");
    // Appending a string to itself reads the source while the destination may grow. "ab" stays
    // inline; `moved`, at 200 characters, is on the heap and doubles to 400.
    self += self;
    EXPECT_EQ(self, CUiString(u"abab"));
    moved += moved;
    EXPECT_EQ(moved.GetLength(), 400);
}

TEST(UiString, SearchSliceReplaceAndCompare)
{
    CUiString s(u"Setting\\hybk1.png");
    // "Setting" is 7 characters, so the backslash is at 7. "png" starts at 7 + 1 + 6 = 14, and a
    // search from 15 finds nothing and returns -1.
    EXPECT_EQ(s.Find(u'\\'), 7);
    EXPECT_EQ(s.Find(u"png"), 14);
    EXPECT_EQ(s.Find(u"png", 15), -1);
    EXPECT_EQ(s.Find(u'x'), -1);
    EXPECT_EQ(s.Left(7), CUiString(u"Setting"));
    EXPECT_EQ(s.Mid(8), CUiString(u"hybk1.png"));
    EXPECT_EQ(s.Mid(8, 5), CUiString(u"hybk1"));
    // Out-of-range lengths clamp: Mid past the end gives an empty string, and Right longer than
    // the string gives the whole string.
    EXPECT_EQ(s.Mid(100), CUiString());
    EXPECT_EQ(s.Right(3), CUiString(u"png"));
    EXPECT_EQ(s.Right(100), s);

    CUiString r(u"a-b-c-");
    // Replace returns the number of replacements. Here there are 3, and each one grows the string
    // by one character.
    EXPECT_EQ(r.Replace(u"-", u"::"), 3);
    EXPECT_EQ(r, CUiString(u"a::b::c::"));
    // An empty pattern makes no replacement and returns 0.
    EXPECT_EQ(r.Replace(u"", u"x"), 0);

    EXPECT_EQ(CUiString(u"Button").CompareNoCase(u"bUTTON"), 0);
    EXPECT_NE(CUiString(u"Button").Compare(u"button"), 0);
    EXPECT_LT(CUiString(u"a").Compare(u"ab"), 0);
    // Only ASCII letters are folded, so Ä and ä still compare unequal.
    EXPECT_EQ(CUiString(u"Ä").CompareNoCase(u"ä") != 0, true);  // ASCII folding only
    // The format string and arguments are UTF-8, and the result is converted to UTF-16.
    EXPECT_EQ(CUiString::Format("%s=%d", "时间", 42), CUiString(u"时间=42"));
    const std::string longText(1000, 'x');
    // The full 1000 characters must come through, not a fixed-size prefix.
    EXPECT_EQ(CUiString::Format("%s", longText.c_str()).GetLength(), 1000);
}

TEST(UiPtrArray, FirstCapacityIs11ThenDoubles)
{
    CUiPtrArray array;
    int items[30];
    EXPECT_EQ(array.GetCapacity(), 0);
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(array.Add(&items[i]));
        // Capacity starts at 11 on the first Add, goes to 22 on the 12th item and to 44 on the
        // 23rd.
        const int expected = i < 11 ? 11 : i < 22 ? 22 : 44;
        EXPECT_EQ(array.GetCapacity(), expected) << i;
    }
    EXPECT_TRUE(array.InsertAt(0, &items[29]));
    EXPECT_EQ(array.GetAt(0), &items[29]);
    EXPECT_EQ(array.GetAt(1), &items[0]);
    // Inserting at 0 moves every item up by one, so items[5] is found at 6. Removing index 0 moves
    // it back to 5.
    EXPECT_EQ(array.Find(&items[5]), 6);
    EXPECT_TRUE(array.Remove(0));
    EXPECT_EQ(array.Find(&items[5]), 5);
    // At this point the array holds 30 items. Inserting at 99 and removing index 30 both fail, and
    // GetAt(30) returns nullptr instead of reading past the end.
    EXPECT_FALSE(array.InsertAt(99, &items[0]));
    EXPECT_FALSE(array.Remove(30));
    EXPECT_EQ(array.GetAt(30), nullptr);
}

TEST(UiStringPtrMap, HashesFromTheLastCharacter)
{
    // "ab": 0*33+'b' = 98, then 98*33+'a' = 3331.
    EXPECT_EQ(CUiStringPtrMap::HashKey(u"ab"), 3331u);
    // With no characters, the hash keeps its starting value of 0.
    EXPECT_EQ(CUiStringPtrMap::HashKey(u""), 0u);
}

TEST(UiStringPtrMap, InsertSetFindAndMoveToFront)
{
    CUiStringPtrMap map;
    int values[200];
    // Many keys share each of the 83 buckets: lookups that reorder a bucket
    // must not lose or mix up entries.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(map.Insert(CUiString::Format("img%d.png", i).GetData(), &values[i]));
    // A duplicate key is refused, and the stored value and the size stay unchanged.
    EXPECT_FALSE(map.Insert(u"img7.png", &values[0]));
    EXPECT_EQ(map.GetSize(), 200);
    // Lookups go from the highest key down in steps of 3, twice. The second round sees each bucket
    // already reordered by the first.
    for (int round = 0; round < 2; ++round)
        for (int i = 199; i >= 0; i -= 3)
            ASSERT_EQ(map.Find(CUiString::Format("img%d.png", i).GetData()), &values[i]);
    // Keys are compared case-sensitively.
    EXPECT_EQ(map.Find(u"IMG7.png"), nullptr);

    // Set replaces the value and returns the old one. On a new key it inserts and returns nullptr.
    EXPECT_EQ(map.Set(u"img7.png", &values[1]), &values[7]);
    EXPECT_EQ(map.Find(u"img7.png"), &values[1]);
    EXPECT_EQ(map.Set(u"new", &values[2]), nullptr);
    EXPECT_EQ(map.GetSize(), 201);
    EXPECT_TRUE(map.Remove(u"new"));
    EXPECT_FALSE(map.Remove(u"new"));

    int seen = 0;
    // GetAt is walked until it returns nullptr. After "new" is removed, exactly the 200 original
    // entries remain.
    for (int i = 0; map.GetAt(i); ++i)
        ++seen;
    EXPECT_EQ(seen, 200);
    map.RemoveAll();
    EXPECT_EQ(map.GetSize(), 0);
    EXPECT_EQ(map.Find(u"img1.png"), nullptr);
}
