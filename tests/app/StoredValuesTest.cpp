// The table of stored values: names are unique, each entry reads its default
// when missing, round-trips its own type and ignores an entry of the other type.
#include "app/StoredValues.h"
#include "tests/app/ConfigFixture.h"

#include <set>

using StoredValues = ConfigFixture;

TEST_F(StoredValues, EveryEntryHasItsOwnNameReadsItsDefaultAndKeepsItsType) {
    CreateKey();
    size_t count = 0;
    const StoredEntry* table = StoredTable(count);
    ASSERT_GT(count, 0u);
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        const StoredEntry& e = table[i];
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(names.insert(e.name).second) << "two entries share a name";
        if (e.type == StoredType::Dword) {
            const StoredNumber number{e.name, e.def};
            EXPECT_EQ(Load(number), e.def);
            EXPECT_FALSE(IsStored(number));
            Save(number, e.def + 7);
            EXPECT_EQ(Load(number), e.def + 7);
            std::string text;
            EXPECT_FALSE(Load(StoredText{e.name, 0}, text)) << "a number read as a text";
        } else {
            const StoredText text{e.name, 0};
            std::string out = "untouched";
            EXPECT_FALSE(Load(text, out));
            EXPECT_EQ(out, "untouched");
            Save(text, "A-1");
            ASSERT_TRUE(Load(text, out));
            EXPECT_EQ(out, "A-1");
            EXPECT_EQ(Load(StoredNumber{e.name, -5}), -5) << "a text read as a number";
        }
    }
    // Written as the settings file has always named them.
    const std::string file = FileText();
    EXPECT_NE(file.find("pos=dword:7\n"), std::string::npos);
    EXPECT_NE(file.find("hycolor=dword:8\n"), std::string::npos);
    EXPECT_NE(file.find("uuid=sz:A-1\n"), std::string::npos);
}

TEST_F(StoredValues, ALiveFallbackStandsInForAMissingEntryOnly) {
    CreateKey("pos=dword:35\n");
    EXPECT_EQ(Load(stored::kStrength, 80), 35);
    EXPECT_EQ(Load(stored::kColour, 4), 4);
    EXPECT_EQ(Load(stored::kColour), 1);
}
