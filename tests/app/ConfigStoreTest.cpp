#include "tests/app/ConfigFixture.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using ConfigStore = ConfigFixture;

namespace {

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// The names in a folder that look like a writer's temporary file.
std::vector<std::string> TempFiles(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name).find(".tmp-") != std::string::npos) names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A process id that no process has any more.
pid_t DeadPid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// Runs `body` in a child process that has 5 seconds and 256 MiB more
// address space than now, so that a read that never ends fails the test
// instead of hanging it or eating the machine's memory. True when `body`
// returned true; `err` gets what the child wrote to standard error.
bool InBoundedChild(const std::function<bool()>& body, std::string& err) {
    char errPath[] = "/tmp/tavolen-stderr-XXXXXX";
    const int errFd = mkstemp(errPath);
    if (errFd < 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        dup2(errFd, 2);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20);
        const rlimit limit{room, room};
        setrlimit(RLIMIT_AS, &limit);
        alarm(5);
        bool ok = false;
        try {
            ok = body();
        } catch (...) {  // std::bad_alloc at the bound: the child must not go on with gtest's other tests
        }
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(errFd);
    err = ConfigFixture::TextOf(errPath);
    unlink(errPath);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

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

// A settings path that is no plain file, or a huge one: never waited on,
// never read into memory without bound, never rewritten; the defaults hold
// and the program says why once.
TEST_F(ConfigStore, FilesThatAreNoSettingsAreRefusedOnceAndLeftAlone) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        std::function<bool(const std::string& path)> unchanged;
    };
    const std::string big = "pos=dword:40\n" + std::string(2 << 20, '#') + "\n";
    const Case cases[] = {
        {"FIFO", [](auto& p) { mkfifo(p.c_str(), 0600); },
         [](auto& p) {
             struct stat st {};
             return lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
         }},
        {"link to /dev/zero", [](auto& p) { symlink("/dev/zero", p.c_str()); },
         [](auto& p) {
             char to[64] = {};
             return readlink(p.c_str(), to, sizeof to - 1) > 0 && std::string(to) == "/dev/zero";
         }},
        {"folder", [](auto& p) { mkdir(p.c_str(), 0700); },
         [](auto& p) {
             struct stat st {};
             return lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
         }},
        {"over 1 MiB", [&](auto& p) { std::ofstream(p) << big; },
         [&](auto& p) { return ConfigFixture::TextOf(p) == big; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string home = dir_.Path() + "/" + std::to_string(&c - cases);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        const std::string path = platform::SettingsFilePath();
        ASSERT_TRUE(platform::MakeDirs(home + "/tavolen", 0700));
        c.make(path);
        std::string err;
        EXPECT_TRUE(InBoundedChild(
            [] {
                const bool refused = !PrepareConfigKey() && !ConfigKeyExists() && LoadConfigValue("pos", 7) == 7;
                SaveConfigValue("pos", 55);
                FlushConfig();
                return refused && LoadConfigValue("pos", 7) == 7;
            },
            err));
        EXPECT_TRUE(c.unchanged(path));
        EXPECT_EQ(Lines(err), 1u) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
    }
}

// Dotfiles keep the settings as a link into a repository: the link stays,
// its target gets the values and keeps its mode, whatever the umask.
TEST_F(ConfigStore, LinkedSettingsAreWrittenThroughTheLinkKeepingTheMode) {
    const std::string dotfiles = dir_.Path() + "/dotfiles", target = dotfiles + "/tavolen.conf";
    ASSERT_TRUE(platform::MakeDirs(dotfiles, 0700));
    ASSERT_TRUE(platform::MakeDirs(dir_.Path() + "/tavolen", 0700));
    std::ofstream(target) << "pos=dword:1\n";
    chmod(target.c_str(), 0644);
    const std::string link = platform::SettingsFilePath();
    ASSERT_EQ(symlink("../dotfiles/tavolen.conf", link.c_str()), 0);
    const mode_t oldMask = umask(077);
    ASSERT_TRUE(PrepareConfigKey());
    SaveConfigValue("pos", 55);
    FlushConfig();
    umask(oldMask);
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ConfigFixture::TextOf(target), "pos=dword:55\n");
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_TRUE(TempFiles(dotfiles).empty());
    EXPECT_TRUE(TempFiles(dir_.Path() + "/tavolen").empty());
}

// A file made read-only is not replaced; the program says so once and goes
// on with its changes in memory, and writes them all once it may again.
TEST_F(ConfigStore, ReadOnlyFileIsNotReplacedAndChangesStayInMemory) {
    CreateKey("pos=dword:40\nhycolor=dword:2\n");
    const std::string path = platform::SettingsFilePath();
    chmod(path.c_str(), 0444);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    testing::internal::CaptureStderr();
    SaveConfigValue("pos", 70);
    FlushConfig();
    SaveConfigValue("hycolor", 3);
    FlushConfig();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LoadConfigValue("pos", 0), 70);
    EXPECT_EQ(LoadConfigValue("hycolor", 0), 3);
    EXPECT_EQ(ConfigFixture::TextOf(path), "pos=dword:40\nhycolor=dword:2\n");
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0444u);
    EXPECT_EQ(Lines(err), 1u) << err;
    EXPECT_NE(err.find("read-only"), std::string::npos) << err;
    // Back to what the file says: the file's value again.
    SaveConfigValue("hycolor", 2);
    FlushConfig();
    EXPECT_EQ(LoadConfigValue("hycolor", 0), 2);
    chmod(path.c_str(), 0600);
    SaveConfigValue("sleephelper", 1);
    FlushConfig();
    EXPECT_EQ(ConfigFixture::TextOf(path), "pos=dword:70\nhycolor=dword:2\nsleephelper=dword:1\n");
}

// Temporary files of writers killed mid-write go at the next start, beside
// the settings file and beside a link's target, but only those of dead
// writers, and only under the settings lock.
TEST_F(ConfigStore, StartRemovesTemporaryFilesOfDeadWriters) {
    const std::string folder = dir_.Path() + "/tavolen", dotfiles = dir_.Path() + "/dotfiles";
    ASSERT_TRUE(platform::MakeDirs(folder, 0700));
    ASSERT_TRUE(platform::MakeDirs(dotfiles, 0700));
    std::ofstream(dotfiles + "/tavolen.conf") << "pos=dword:1\n";
    ASSERT_EQ(symlink((dotfiles + "/tavolen.conf").c_str(), (folder + "/config").c_str()), 0);
    const std::string dead = std::to_string(DeadPid()), live = std::to_string(getpid());
    const std::vector<std::string> stale = {folder + "/config.tmp-" + dead + "-" + dead,
                                            dotfiles + "/tavolen.conf.tmp-" + dead};
    const std::vector<std::string> kept = {dotfiles + "/tavolen.conf.tmp-" + live, folder + "/config.tmp-notes",
                                           dotfiles + "/tavolen.conf.tmp-" + dead + ".orig",
                                           dotfiles + "/other.tmp-" + dead};
    for (const auto& f : stale) std::ofstream(f) << "pos=dword:2\n";
    for (const auto& f : kept) std::ofstream(f) << "x";
    auto exists = [](const std::string& f) { return access(f.c_str(), F_OK) == 0; };

    platform::UniqueFd lock(open((folder + "/config.lock").c_str(), O_RDWR | O_CREAT, 0600));
    ASSERT_EQ(flock(lock.get(), LOCK_EX), 0);
    EXPECT_TRUE(PrepareConfigKey());
    for (const auto& f : stale) EXPECT_TRUE(exists(f)) << "removed while another held the lock: " << f;
    lock.reset();

    EXPECT_TRUE(PrepareConfigKey());
    for (const auto& f : stale) EXPECT_FALSE(exists(f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(exists(f)) << f;
    EXPECT_EQ(ConfigFixture::TextOf(dotfiles + "/tavolen.conf"), "pos=dword:1\n");
}

// Without a place for the settings file (a read-only home) the settings are
// a missing key: defaults, no writes, said once.
TEST_F(ConfigStore, UncreatableSettingsFileIsAMissingKeySaidOnce) {
    const std::string blocked = dir_.Path() + "/not-a-folder";
    std::ofstream(blocked) << "x";
    setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PrepareConfigKey());
    EXPECT_FALSE(PrepareConfigKey());
    SaveConfigValue("pos", 55);
    FlushConfig();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LoadConfigValue("pos", 7), 7);
    EXPECT_EQ(Lines(err), 1u) << err;
    EXPECT_NE(err.find("cannot create the settings file " + blocked + "/tavolen/config"), std::string::npos) << err;
}
