// The kept copy of a small file: every way the file can change is seen at
// the next read, an unchanged file is not read again, and a forked child
// does not swallow the parent's change notices.
#include "platform/WatchedFile.h"
#include "tests/support/ChildProcess.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::trunc) << text; }

std::string ReadOf(platform::WatchedFile& f, const std::string& path) {
    std::string text;
    return f.Read(path, text) == platform::ReadStatus::Ok ? text : "<unreadable>";
}

}  // namespace

TEST(WatchedFile, EveryKindOfChangeIsSeenAtTheNextRead) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dir, const std::string& file)> change;
        const char* expected;
    };
    const Case cases[] = {
        {"rewritten in place, same size", [](auto&, auto& file) { Put(file, "pos=2"); }, "pos=2"},
        {"replaced by rename",
         [](auto& dir, auto& file) {
             Put(dir + "/tmp", "pos=30");
             std::rename((dir + "/tmp").c_str(), file.c_str());
         },
         "pos=30"},
        {"removed", [](auto&, auto& file) { unlink(file.c_str()); }, "<unreadable>"},
        {"folder removed and made again",
         [](auto& dir, auto& file) {
             unlink(file.c_str());
             rmdir(dir.c_str());
             mkdir(dir.c_str(), 0700);
             Put(file, "pos=4");
         },
         "pos=4"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir home;
        const std::string dir = home.Path() + "/tavolen", file = dir + "/config";
        mkdir(dir.c_str(), 0700);
        Put(file, "pos=1");
        platform::WatchedFile f(1 << 20);
        ASSERT_EQ(ReadOf(f, file), "pos=1") << c.what;
        ASSERT_EQ(ReadOf(f, file), "pos=1") << c.what;
        c.change(dir, file);
        EXPECT_EQ(ReadOf(f, file), c.expected) << c.what;
        // And the change after that too.
        Put(file, "pos=5");
        EXPECT_EQ(ReadOf(f, file), "pos=5") << c.what;
    }
}

TEST(WatchedFile, AFileThatAppearsLaterIsFollowed) {
    testsupport::TempDir home;
    const std::string dir = home.Path() + "/tavolen", file = dir + "/config";
    platform::WatchedFile f(1 << 20);
    EXPECT_EQ(ReadOf(f, file), "<unreadable>");  // no folder yet
    mkdir(dir.c_str(), 0700);
    EXPECT_EQ(ReadOf(f, file), "<unreadable>");
    Put(file, "pos=1");
    EXPECT_EQ(ReadOf(f, file), "pos=1");
    Put(file, "pos=2");
    EXPECT_EQ(ReadOf(f, file), "pos=2");
}

TEST(WatchedFile, AnUnchangedFileIsNotReadAgain) {
    testsupport::TempDir home;
    const std::string a = home.Path() + "/a", b = home.Path() + "/b";
    mkdir(a.c_str(), 0700);
    mkdir(b.c_str(), 0700);
    Put(a + "/config", "pos=1");
    // A second name in another folder changes the content without a notice
    // in the watched one: what the next read returns shows whether it went
    // to the disk.
    ASSERT_EQ(link((a + "/config").c_str(), (b + "/config").c_str()), 0);
    platform::WatchedFile f(1 << 20);
    ASSERT_EQ(ReadOf(f, a + "/config"), "pos=1");
    Put(b + "/config", "pos=9");
    EXPECT_EQ(ReadOf(f, a + "/config"), "pos=1");
    // Another path is another file.
    EXPECT_EQ(ReadOf(f, b + "/config"), "pos=9");
}

TEST(WatchedFile, AForkedChildLeavesTheParentsNoticesAlone) {
    testsupport::TempDir home;
    const std::string file = home.Path() + "/config";
    Put(file, "pos=1");
    platform::WatchedFile f(1 << 20);
    ASSERT_EQ(ReadOf(f, file), "pos=1");
    Put(file, "pos=2");
    f.BeforeFork();
    const pid_t child = fork();
    if (child == 0) {
        f.AfterForkInChild();
        std::string text;
        _exit(f.Read(file, text) == platform::ReadStatus::Ok && text == "pos=2" ? 0 : 1);
    }
    f.AfterForkInParent();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadOf(f, file), "pos=2");
}

// A settings file kept as a link into another folder (a dotfiles
// repository) changes there: rewritten by rename beside the target, or the
// link pointed at another file.
TEST(WatchedFile, ChangesBehindALinkAreSeen) {
    testsupport::TempDir home;
    const std::string dir = home.Path() + "/tavolen", repo = home.Path() + "/repo", link = dir + "/config";
    mkdir(dir.c_str(), 0700);
    mkdir(repo.c_str(), 0700);
    Put(repo + "/a", "pos=1");
    Put(repo + "/b", "pos=7");
    ASSERT_EQ(symlink("../repo/a", link.c_str()), 0);
    platform::WatchedFile f(1 << 20);
    ASSERT_EQ(ReadOf(f, link), "pos=1");
    Put(repo + "/a.new", "pos=2");
    std::rename((repo + "/a.new").c_str(), (repo + "/a").c_str());
    EXPECT_EQ(ReadOf(f, link), "pos=2");
    unlink(link.c_str());
    ASSERT_EQ(symlink((repo + "/b").c_str(), link.c_str()), 0);
    EXPECT_EQ(ReadOf(f, link), "pos=7");
    Put(repo + "/b", "pos=8");
    EXPECT_EQ(ReadOf(f, link), "pos=8");
}
