// The acceptance check of report replies: the wide truthiness of "rlt", and
// nothing but false for anything that is not such an object.
#include "online/ReplyFlag.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Case {
    std::string reply;
    bool accepted;
};

TEST(ReplyFlag, TruthOfRlt) {
    const Case cases[] = {
        {R"({"rlt":true})", true},
        {R"({"rlt":1})", true},
        {R"({"rlt":-1})", true},
        {R"({"rlt":4294967296})", true},
        {R"({"rlt":0.5})", true},
        {R"({"rlt":"false"})", true},  // a non-empty string, whatever it says
        {R"({"rlt":"0"})", true},
        {R"({"rlt":[0]})", true},
        {R"({"rlt":{"ok":false}})", true},
        {"/* accepted */ {\"rlt\": true} // by the server\n", true},
        {R"({"msg":"x","rlt":true,"code":0})", true},
        {R"({"rlt":false})", false},
        {R"({"rlt":0})", false},
        {R"({"rlt":0.0})", false},
        {R"({"rlt":""})", false},
        {R"({"rlt":[]})", false},
        {R"({"rlt":{}})", false},
        {R"({"rlt":null})", false},
        {R"({})", false},
        {R"({"RLT":true})", false},
        {R"({"data":{"rlt":true}})", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseReplyFlag(c.reply), c.accepted) << c.reply;
}

TEST(ReplyFlag, AnythingButAJsonObjectIsRefused) {
    const Case cases[] = {
        {"", false},
        {"<html><body>404 Not Found</body></html>", false},
        {R"({"rlt":true)", false},
        {R"([{"rlt":true}])", false},
        {"true", false},
        {R"("rlt")", false},
        {"1", false},
        {std::string(100000, '[') + std::string(100000, ']'), false},
        {std::string("{\"rlt\":\0true}", 13), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseReplyFlag(c.reply), c.accepted) << c.reply.substr(0, 40);
}

// How the reader itself reads a document, where readers differ.
TEST(ReplyFlag, ReadingOfTheDocument) {
    const Case cases[] = {
        {R"({"rlt":false,"rlt":true})", true},  // of repeated members the last counts
        {R"({"rlt":true,"rlt":0})", false},
        {R"({"rlt":true} and whatever follows)", true},  // only the first value is read
        {R"({"rlt":true}{"rlt":false})", true},
        // Not JSON, although lenient readers take it.
        {R"({"rlt":true,})", false},
        {R"({"rlt":01})", false},
        {R"({"rlt":1.})", false},
        {"{\"rlt\":\"\xff\"}", false},      // a string that is not UTF-8
        {"{\"rlt\":\"a\tb\"}", false},       // a raw control character in a string
        {R"({"rlt":"\udc00"})", false},        // half a surrogate pair
    };
    for (const Case& c : cases) EXPECT_EQ(ParseReplyFlag(c.reply), c.accepted) << c.reply;
}

std::string Nested(size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

// A document nesting deeper than the limit is refused as a whole, wherever
// the depth is; up to the limit it reads as usual.
TEST(ReplyFlag, DeepNestingIsRefused) {
    // The object is level 1, so "rlt" may hold 998 arrays around its number.
    EXPECT_TRUE(ParseReplyFlag(R"({"rlt":)" + Nested(998) + "}"));
    EXPECT_FALSE(ParseReplyFlag(R"({"rlt":)" + Nested(999) + "}"));
    EXPECT_FALSE(ParseReplyFlag(R"({"rlt":true,"x":)" + Nested(100000) + "}"));
}

}  // namespace
