// GUID texts: the layout servers and the settings file expect, version 4,
// and no repeats.
#include "online/Guid.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace {

TEST(Guid, UpperCaseVersion4Layout) {
    const std::regex layout("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string g = NewGuidString();
        ASSERT_EQ(g.size(), 36u);
        ASSERT_TRUE(std::regex_match(g, layout)) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
