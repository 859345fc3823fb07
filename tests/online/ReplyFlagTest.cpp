// The acceptance check of report replies: jsoncpp's wide truthiness for
// "rlt", and nothing but false for anything that is not such an object.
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

}  // namespace
