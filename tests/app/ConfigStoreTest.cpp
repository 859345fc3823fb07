#include "tests/app/ConfigFixture.h"

#include <atomic>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using ConfigStore = ConfigFixture;

TEST_F(ConfigStore, MissingKeyGivesDefaultsAndWritesNothing) {
    EXPECT_EQ(LoadConfigValue("pos", 7), 7);
    SaveConfigValue("pos", 55);
    SaveConfigString("uuid", "X");
    EXPECT_FALSE(ConfigKeyExists());
    EXPECT_EQ(LoadConfigValue("pos", 0), 0);
    std::string s;
    EXPECT_FALSE(LoadConfigString("uuid", s));
}

TEST_F(ConfigStore, ValuesRoundTripAndKeepOthers) {
    CreateKey();
    SaveConfigValue("pos", 55);
    SaveConfigValue("hycolor", 7);  // out of range values are stored as they are
    SaveConfigValue("Intelligence", -1);
    SaveConfigString("uuid", "0F8E2A11-3B6C-4D2E-9A7B-5C1D2E3F4A5B");
    SaveConfigValue("pos", 56);
    EXPECT_EQ(LoadConfigValue("pos", 0), 56);
    EXPECT_EQ(LoadConfigValue("hycolor", 0), 7);
    EXPECT_EQ(LoadConfigValue("Intelligence", 0), -1);
    FlushConfig();
    std::string uuid;
    ASSERT_TRUE(LoadConfigString("uuid", uuid));
    EXPECT_EQ(uuid, "0F8E2A11-3B6C-4D2E-9A7B-5C1D2E3F4A5B");
    EXPECT_TRUE(HasConfigValue("hycolor"));
    EXPECT_FALSE(HasConfigValue("FirstRun"));
    EXPECT_EQ(FileText().find("pos=dword:55"), std::string::npos);
}

TEST_F(ConfigStore, GarbageLinesAreIgnoredAndKept) {
    CreateKey("\x01\x02garbage\n=dword:3\npos=dword:abc\nhycolor=dword:99999999999\n"
              "pilaotixing=sz:1\n# note\nsleephelper=dword:1\r\n");
    EXPECT_EQ(LoadConfigValue("pos", 4), 4);
    EXPECT_EQ(LoadConfigValue("hycolor", 1), 1);
    EXPECT_EQ(LoadConfigValue("pilaotixing", 0), 0);  // a text is not a number
    EXPECT_EQ(LoadConfigValue("sleephelper", 0), 1);  // CR LF line ends are read
    SaveConfigValue("pos", 20);
    EXPECT_EQ(LoadConfigValue("pos", 0), 20);
    FlushConfig();
    const std::string text = FileText();
    EXPECT_NE(text.find("\x01\x02garbage"), std::string::npos);
    EXPECT_NE(text.find("# note"), std::string::npos);
}

TEST_F(ConfigStore, WritesReachTheFileAfterAFlush) {
    CreateKey("pos=dword:1\n");
    for (int v = 2; v <= 50; ++v) SaveConfigValue("pos", v);
    EXPECT_EQ(LoadConfigValue("pos", -1), 50);  // this process sees its writes at once
    FlushConfig();
    EXPECT_EQ(FileText(), "pos=dword:50\n");
}

TEST_F(ConfigStore, TextValuesCannotInjectLines) {
    CreateKey();
    SaveConfigString("uuid", "abc\npos=dword:99");
    EXPECT_EQ(LoadConfigValue("pos", 1), 1);
}

// Threads of this process and a second process write different values over
// and over; every last value must survive and a reader never sees a partial
// file.
TEST_F(ConfigStore, ConcurrentWritersLoseNothing) {
    CreateKey("stable=dword:4242\n");
    constexpr int kRounds = 60;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int r = 0; r < kRounds; ++r)
            for (int k = 0; k < 3; ++k) SaveConfigValue(("proc" + std::to_string(k)).c_str(), r);
        FlushConfig();
        _exit(0);
    }
    std::atomic<bool> sawPartial{false};
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done)
            if (LoadConfigValue("stable", -1) != 4242) sawPartial = true;
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t) {
        writers.emplace_back([t] {
            for (int r = 0; r < kRounds; ++r)
                SaveConfigValue(("thread" + std::to_string(t)).c_str(), r * 10 + t);
        });
    }
    for (auto& w : writers) w.join();
    FlushConfig();
    int status = 0;
    waitpid(child, &status, 0);
    done = true;
    reader.join();
    EXPECT_FALSE(sawPartial);
    // What the file holds, not what this process remembers: a fresh process reads it.
    pid_t reader2 = fork();
    if (reader2 == 0) {
        bool ok = LoadConfigValue("proc0", -1) == kRounds - 1 && LoadConfigValue("thread2", -1) == (kRounds - 1) * 10 + 2;
        _exit(ok ? 0 : 1);
    }
    int readerStatus = 0;
    waitpid(reader2, &readerStatus, 0);
    EXPECT_TRUE(WIFEXITED(readerStatus) && WEXITSTATUS(readerStatus) == 0);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(LoadConfigValue(("thread" + std::to_string(t)).c_str(), -1), (kRounds - 1) * 10 + t);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(LoadConfigValue(("proc" + std::to_string(k)).c_str(), -1), kRounds - 1);
    EXPECT_EQ(LoadConfigValue("stable", -1), 4242);
}

TEST_F(ConfigStore, AutostartEntryStartsThisProgramWithA) {
    ASSERT_TRUE(EnableAutostart());
    std::ifstream in(platform::AutostartFilePath());
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("Exec=\"" + platform::ExecutablePath() + "\" -a\n"), std::string::npos);
    DisableAutostart();
    struct stat st {};
    EXPECT_NE(stat(platform::AutostartFilePath().c_str(), &st), 0);
}

TEST(AutostartExecLine, QuotesSpecialCharacters) {
    EXPECT_EQ(AutostartExecLine("/opt/my app/tavolen"), "\"/opt/my app/tavolen\" -a");
    EXPECT_EQ(AutostartExecLine("/a\"b$c`d\\e"), "\"/a\\\"b\\$c\\`d\\\\e\" -a");
}
