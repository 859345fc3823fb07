// The command line: which options start the program, which command the
// running instance, and which are refused; the requests' wire form.
#include "root/CommandLine.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Puts the program name at argv[0] and builds a null-terminated char* array over the strings, like
// main's argv. argc counts only the real entries. args is taken by value, so it lives for the
// whole call.
CommandLine Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "tavolen");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(args.size()), argv.data());
}

using Action = CommandLine::Action;
using Kind = ControlRequest::Kind;

}  // namespace

// Each case gives the arguments and the expected kind, value and json flag. Options without a
// value expect 0, and "--color" is taken as "--colour".
TEST(CommandLine, CommandsForTheRunningInstance) {
    struct Case {
        std::vector<std::string> args;
        Kind kind;
        int value;
        bool json;
    };
    const Case cases[] = {
        {{"--pause"}, Kind::Pause, 0, false},        {{"--resume"}, Kind::Resume, 0, false},
        {{"--toggle"}, Kind::Toggle, 0, false},      {{"--intelligent"}, Kind::Intelligent, 0, false},
        {{"--strength", "0"}, Kind::Strength, 0, false}, {{"--strength", "100"}, Kind::Strength, 100, false},
        {{"--colour", "3"}, Kind::Colour, 3, false}, {{"--color", "5"}, Kind::Colour, 5, false},
        {{"--show"}, Kind::Show, 0, false},          {{"--quit"}, Kind::Quit, 0, false},
        {{"--status"}, Kind::Status, 0, false},      {{"--status", "--json"}, Kind::Status, 0, true},
    };
    for (const Case& c : cases) {
        const CommandLine cl = Parse(c.args);
        ASSERT_EQ(cl.action, Action::Control) << c.args[0];
        EXPECT_EQ(cl.request.kind, c.kind) << c.args[0];
        EXPECT_EQ(cl.request.value, c.value) << c.args[0];
        EXPECT_EQ(cl.request.json, c.json) << c.args[0];
        // What travels to the instance comes back as the same request.
        const std::optional<ControlRequest> back = ParseControlRequest(FormatControlRequest(cl.request));
        ASSERT_TRUE(back) << FormatControlRequest(cl.request);
        EXPECT_EQ(back->kind, c.kind);
        EXPECT_EQ(back->value, c.value);
        EXPECT_EQ(back->json, c.json);
    }
}

// The accepted cases set strength from 0 to 100 and colour values 3 and 5. Each line here must
// give BadUsage with a message: a missing value, out of range, a non-number, extra words, or an
// unknown flag.
TEST(CommandLine, BadValuesAreRefused) {
    const std::vector<std::vector<std::string>> bad = {
        {"--strength"},        {"--strength", "101"}, {"--strength", "-1"}, {"--strength", "4x"},
        {"--strength", "40", "extra"}, {"--colour", "0"}, {"--colour", "6"}, {"--colour"},
        {"--pause", "now"},    {"--status", "--yaml"},
    };
    for (const auto& args : bad) {
        const CommandLine cl = Parse(args);
        // The message names the first two arguments so the failing case can be found.
        EXPECT_EQ(cl.action, Action::BadUsage) << args[0] << (args.size() > 1 ? " " + args[1] : "");
        EXPECT_FALSE(cl.error.empty());
    }
}

// No argument runs the program, and "-a" sets logonStart.
TEST(CommandLine, StartOptionsStayAsTheyWere) {
    EXPECT_EQ(Parse({}).action, Action::Run);
    EXPECT_TRUE(Parse({"-a"}).logonStart);
    EXPECT_EQ(Parse({"--install"}).action, Action::Install);
    EXPECT_EQ(Parse({"--version"}).action, Action::Version);
    EXPECT_EQ(Parse({"-h"}).action, Action::Help);
    // Anything else starts the program with its windows left as created.
    const CommandLine other = Parse({"--something"});
    EXPECT_EQ(other.action, Action::Run);
    EXPECT_TRUE(other.hasArgument);
}

// The instance-side parser refuses lines that are empty, have a missing, extra or out-of-range
// value, name an unknown command, or spell the json flag without dashes.
TEST(CommandLine, TheInstanceRefusesLinesThatAreNoRequest) {
    for (const char* line : {"", "pause now", "strength", "strength 101", "colour 9", "reboot", "status json"})
        EXPECT_FALSE(ParseControlRequest(line)) << line;
}

TEST(CommandLine, StatusInBothForms) {
    ProtectionStatus s;
    s.mode = ProtectionStatus::Mode::Manual;
    s.strength = 40;
    s.colour = 3;
    s.sleepAid = true;
    s.continuousUseMinutes = 12;
    // The text form is space-separated key=value pairs with "min" on the minutes; the JSON form
    // uses camelCase keys.
    EXPECT_EQ(FormatStatus(s, false), "mode=manual strength=40 colour=3 sleep-aid=on continuous-use=12min");
    EXPECT_EQ(FormatStatus(s, true),
              R"({"mode":"manual","strength":40,"colour":3,"sleepAid":true,"continuousUseMinutes":12})");
}

// The debugging aid's question: a window title (UTF-8, no spaces) and a
// skin name, both short; anything else is no question.
TEST(CommandLine, WhereNamesAWindowAndAControl) {
    // Exactly three words: "where", then the window title, then the control name.
    const std::optional<WhereRequest> where = ParseWhereRequest("where Tavolen设置窗 opt_yanse3");
    ASSERT_TRUE(where);
    EXPECT_EQ(where->window, "Tavolen设置窗");
    EXPECT_EQ(where->control, "opt_yanse3");
    // 65 characters is too long for either name.
    const std::string tooLong(65, 'a');
    for (const std::string& line :
         {std::string("where"), std::string("where Tavolen设置窗"), std::string("where Tavolen设置窗 opt_yanse3 extra"),
          std::string("here Tavolen设置窗 opt_yanse3"), std::string("where Tavolen设置窗 opt-yanse3"),
          std::string("where Tavolen设置窗 ") + tooLong, "where " + tooLong + " opt_yanse3",
          std::string("where Tavolen\x01 opt_yanse3")})
        EXPECT_FALSE(ParseWhereRequest(line)) << line;
    // No command of the instance is taken for a question, nor the other way round.
    EXPECT_FALSE(ParseWhereRequest("status"));
    // A where line is not a control request, so each parser refuses the other's lines.
    EXPECT_FALSE(ParseControlRequest("where Tavolen设置窗 opt_yanse3"));
}
