// The tray menu read from its resource text: which items it keeps.
#include "forms/TrayIcon.h"

#include <gtest/gtest.h>

namespace {

std::string Items(const std::vector<platform::TrayMenuItem>& items) {
    std::string out;
    for (const auto& item : items) out += std::to_string(item.id) + "=" + item.label + ";";
    return out;
}

TEST(TrayMenu, ItemsWithAnIntIdAndATextAreKept) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"popup": "m", "items": [{"text": "退出", "id": 40001}]})", "40001=退出;"},
        {R"(// the menu
            {"items": [{"id": -1, "text": "a"}, {"id": 2147483647, "text": "b"}, {"id": -2147483648, "text": "c"}]})",
         "-1=a;2147483647=b;-2147483648=c;"},
        // Items that are not such objects are left out, the rest kept.
        {R"({"items": [{"id": 2147483648, "text": "big"}, {"id": -2147483649, "text": "small"},
                       {"id": "1", "text": "quoted"}, {"id": 1.5, "text": "half"}, {"id": 3},
                       {"text": "no id"}, {"id": 4, "text": 4}, [5, "x"], 6, {"id": 7, "text": "kept"}]})",
         "7=kept;"},
        {R"({"items": {"id": 1, "text": "x"}})", ""},
        {R"([{"items": [{"id": 1, "text": "x"}]}])", ""},
        {R"({"items": [{"id": 1, "text": "x"},]})", ""},
        {"", ""},
    };
    for (const auto& [json, items] : cases) EXPECT_EQ(Items(ParseTrayMenu(json)), items) << json;
}

}  // namespace
