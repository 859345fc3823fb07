// The real program in the language of the locale: started with an English,
// a Chinese and a mixed locale, it is asked (TAVOLEN_DEBUG) for the texts
// its windows and its tray hold, which X cannot give: every window in the
// locale's language, no Chinese left in English. The update offer's box and
// the exercise routine's recordings follow the same locale.
#include <gtest/gtest.h>

#include "tests/support/ChineseText.h"
#include "tests/e2e/ProgramFixture.h"
#include "tests/support/HttpTestServer.h"

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

// One case the tests run in: the variables added to the program's environment, and which
// language's texts it must show.
struct Locale {
    const char* name;
    std::map<std::string, std::string> env;
    bool english;
};

// Test names say the case, not the bytes.
void PrintTo(const Locale& locale, std::ostream* os) { *os << locale.name; }

// The third case sets a Chinese LANG and an English LC_MESSAGES and still expects English, so the
// program must take LC_MESSAGES first.
const Locale kLocales[] = {
    {"english", {{"LANG", "en_US.UTF-8"}}, true},
    {"chinese", {{"LANG", "zh_CN.UTF-8"}}, false},
    // LC_MESSAGES speaks before LANG.
    {"messages_before_lang", {{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, true},
};

using testsupport::HasChinese;

// The "tavolen: text <when> ..." lines of the output, without that prefix.
std::vector<std::string> TextLines(const std::string& output, const std::string& when) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    // The prefix ends in a space, so "tavolen: text exit tray menu "Quit"" becomes "tray menu
    // "Quit"".
    const std::string prefix = "tavolen: text " + when + " ";
    // An rfind from position 0 only matches at the start, so this keeps just the lines that begin
    // with the prefix.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
    return lines;
}

// Reads the whole file as raw bytes; a file that is missing gives an empty string, and the size
// checks below then fail.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Languages : public ProgramFixture, public ::testing::WithParamInterface<Locale> {
protected:
    // insert does not replace keys already in `extra`, so a caller's value wins over the locale's.
    // Start then lays these over the fixture's environment, so the locale's LANG replaces C.UTF-8.
    std::unique_ptr<testsupport::ChildProcess> StartIn(const Locale& locale, std::map<std::string, std::string> extra) {
        extra.insert(locale.env.begin(), locale.env.end());
        extra["TAVOLEN_DEBUG"] = "1";
        return Start({}, extra);
    }
};

TEST_P(Languages, EveryWindowAndTheTrayShowTheLocalesLanguage) {
    const Locale& locale = GetParam();
    // Manual mode at level 40 is the state that the expected texts describe, such as "Manual mode"
    // and the tooltip's "40%".
    WriteSettings("pos=dword:40\nIntelligence=dword:0\npilaotixing=dword:1\n");
    auto p = StartIn(locale, {{"TAVOLEN_TEST_FATIGUE_SECONDS", "3600"}});
    ASSERT_TRUE(WaitMapped("Tavolen设置窗", true)) << p->Output();
    ASSERT_TRUE(WaitMapped("Tavolen疲劳提醒", true, 8000)) << p->Output();
    // The manual presentation has put its texts on the controls.
    ASSERT_TRUE(testsupport::WaitFor([&] { return !Gamma().IsIdentity(); }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The texts checked are the "exit" lines, so they show what the windows and the tray held when
    // the program ended on SIGTERM with code 0.
    p->Signal(SIGTERM);
    ASSERT_EQ(p->Wait(5000), 0) << p->Output();

    const std::vector<std::string> lines = TextLines(p->Output(), "exit");
    const std::set<std::string> shown(lines.begin(), lines.end());
    std::set<std::string> skins;
    // The window's name is the first word of each line, for example "boolean.xml - text ..." gives
    // "boolean.xml". Comparing the whole set fails both when one of the five is missing and when
    // an extra one reports texts.
    for (const std::string& line : lines) skins.insert(line.substr(0, line.find(' ')));
    EXPECT_EQ(skins, (std::set<std::string>{"Setting.xml", "tool.xml", "boolean.xml", "pilaotixing.xml", "tray"}))
        << p->Output();
    EXPECT_GE(lines.size(), 50u);

    const std::vector<std::string> english = {
        R"(Setting.xml optHuyan text "Filter")",        R"(Setting.xml optJiankang text "Health")",
        R"(Setting.xml btnExit tooltip "Close")",       R"(Setting.xml txt_mode text "Manual mode")",
        R"(Setting.xml opt_yanse2 tooltip "Red")",
        R"(Setting.xml txt_yanse text "Recommended: the tint follows the rhythm of day and night.")",
        R"(Setting.xml btn_clk_to3 text "Website")",    R"(tool.xml ModeText text "Manual mode")",
        R"(boolean.xml - text "Autostart")",            R"(pilaotixing.xml btn_ybjc text "Exercise")",
        R"(tray menu "Quit")",                          R"(tray tooltip "Tavolen: Manual mode 40%")",
    };
    const std::vector<std::string> chinese = {
        R"(Setting.xml optHuyan text "护眼")",          R"(Setting.xml optJiankang text "健康")",
        R"(Setting.xml btnExit tooltip "关闭")",        R"(Setting.xml txt_mode text "手动护眼中")",
        R"(Setting.xml opt_yanse2 tooltip "红色")",
        R"(Setting.xml txt_yanse text "推荐色：根据昼夜节律，智能调节护眼色。")",
        R"(Setting.xml btn_clk_to3 text "访问官网")",   R"(tool.xml ModeText text "手动护眼中")",
        R"(boolean.xml - text "开机启动")",             R"(pilaotixing.xml btn_ybjc text "眼保健操")",
        R"(tray menu "退出")",                          R"(tray tooltip "Tavolen：手动护眼中 40%")",
    };
    // Every sample of the locale's language must be present, and none of the other language's
    // samples may appear.
    for (const std::string& want : locale.english ? english : chinese)
        EXPECT_TRUE(shown.count(want)) << "missing: " << want << "\n" << p->Output();
    for (const std::string& other : locale.english ? chinese : english)
        EXPECT_FALSE(shown.count(other)) << "of the other language: " << other;
    // In English, any Chinese character in any reported text counts as an untranslated string,
    // even one that neither list names.
    if (locale.english) {
        for (const std::string& line : lines) EXPECT_FALSE(HasChinese(line)) << "untranslated: " << line;
    }
}

TEST_P(Languages, TheUpdateOfferComesInTheLocalesLanguage) {
    const Locale& locale = GetParam();
    // The server gives every request the same offer of version 3.2, so the update box should
    // appear whatever path the program asks for.
    testsupport::HttpTestServer content([](const testsupport::HttpRequest&) {
        return testsupport::HttpResponse::Text(
            200, R"({"newVersion":"3.2","newVersionDesc":"3.2","newVersionUrl":"http://127.0.0.1:9/"})");
    });
    ASSERT_TRUE(content.Ok());
    auto p = StartIn(locale, {{"TAVOLEN_CONTENT_URL", content.BaseUrl()}});
    // The box's caption is its window's name.
    const char* caption = locale.english ? "Update" : "版本更新";
    EXPECT_TRUE(WaitMapped(caption, true, 8000)) << p->Output();
    EXPECT_FALSE(Mapped(FindWindow(locale.english ? "版本更新" : "Update")));
    ASSERT_GE(content.RequestCount(), 1u);
    // Only the first request's path is checked: English locales ask for the English feed.
    EXPECT_EQ(content.Requests()[0].Path(), locale.english ? "/pc/lastVersionEng" : "/pc/lastVersion");
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
}

// The routine, from the reminder's button, with the recordings twenty times
// faster: each section writes the recording of the locale's language, and
// the player ends on the fifth section's title in that language.
TEST_P(Languages, TheExerciseRoutineSpeaksTheLocalesLanguage) {
    const Locale& locale = GetParam();
    WriteSettings("pilaotixing=dword:1\nWindowHiding=dword:0\n");
    // The locale's variables are inserted first, so the test variables added after them cannot
    // override a key the locale already set. A playback rate of 20 makes the routine's recordings
    // run twenty times faster.
    auto p = Start({"-a"}, [&] {
        auto env = locale.env;
        env.insert({{"TAVOLEN_DEBUG", "1"}, {"TAVOLEN_TEST_FATIGUE_SECONDS", "3600"}, {"TAVOLEN_TEST_PLAYBACK_RATE", "20"}});
        return env;
    }());
    ASSERT_TRUE(WaitMapped("Tavolen疲劳提醒", true, 8000)) << p->Output();
    // The reminder's button opens the introduction page in the settings window, and its start
    // control is clicked there.
    ClickControl("Tavolen疲劳提醒", "btn_ybjc");  // the introduction page
    ASSERT_TRUE(WaitMapped("Tavolen设置窗", true)) << p->Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the page slide
    ClickControl("Tavolen设置窗", "btn_startyanbaojiancao");      // start
    // The fifth recording is the last one written. The test waits up to 30 s for it to exceed
    // 100000 bytes, so it is not read while still partly written.
    const std::string last = runtime_ + "/tavolen/ybjc-5.mp3";
    struct stat st {};
    ASSERT_TRUE(testsupport::WaitFor([&] { return stat(last.c_str(), &st) == 0 && st.st_size > 100000; }, 30000))
        << p->Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));  // the fifth section runs out
    p->Signal(SIGTERM);
    ASSERT_EQ(p->Wait(5000), 0) << p->Output();

    // English recordings sit in sounds/en/ and the Chinese ones in sounds/ itself, so the written
    // bytes identify the language.
    const std::string sounds = std::string(TAVOLEN_SOURCE_DIR) + (locale.english ? "/resources/sounds/en/" : "/resources/sounds/");
    for (int n = 1; n <= 5; ++n) {
        const std::string name = "ybjc-" + std::to_string(n) + ".mp3";
        const std::string written = FileBytes(runtime_ + "/tavolen/" + name);
        EXPECT_GT(written.size(), 100000u) << name;
        // Each written file must equal its source byte for byte, not just be large enough.
        EXPECT_TRUE(written == FileBytes(sounds + name)) << name << " is not the recording of " << sounds;
    }
    const std::vector<std::string> lines = TextLines(p->Output(), "exit");
    const std::string title = locale.english ? R"(Setting.xml text_yb_xiaojie text "Part 5: ears")"
                                             : R"(Setting.xml text_yb_xiaojie text "第五节:揉捏耳廓")";
    // The fifth section's title must be among the texts present at exit.
    EXPECT_NE(std::find(lines.begin(), lines.end(), title), lines.end()) << p->Output();
}

// The name generator makes each test's name end in the case's name, for example "english".
INSTANTIATE_TEST_SUITE_P(Locales, Languages, ::testing::ValuesIn(kLocales),
                         [](const ::testing::TestParamInfo<Locale>& info) { return std::string(info.param.name); });

}  // namespace
