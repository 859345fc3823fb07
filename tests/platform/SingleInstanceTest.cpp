// The single-instance lock and the hand-over record it carries: only a whole
// record is read, and a lock file that is not a plain file of this user
// refuses the start instead of letting a second instance run.
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "tests/support/ChildProcess.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::SingleInstance;
using Result = platform::SingleInstance::Result;

// A record reads as whole only if it has a nonzero decimal window that fits in 32 bits, a space,
// an optional display and a final newline, with no second line. 99999999999 exceeds the 32-bit
// maximum of 4294967295, so it is rejected.
TEST(InstanceRecord, OnlyAWholeRecordIsRead) {
    struct Case {
        const char* text;
        bool whole;
        uint32_t window;
        const char* display;
    };
    const Case cases[] = {
        {"4194305 :5\n", true, 4194305, ":5"},
        {"4194305 localhost:10.0\n", true, 4194305, "localhost:10.0"},
        {"12 \n", true, 12, ""},
        // What a reader sees while the record is being written.
        {"", false, 0, ""},
        {"4194305", false, 0, ""},
        {"4194305 :", false, 0, ""},
        {"4194305 :5", false, 0, ""},
        // Never a record.
        {"0 :5\n", false, 0, ""},
        {"x12 :5\n", false, 0, ""},
        {"12x :5\n", false, 0, ""},
        {"99999999999 :5\n", false, 0, ""},
        {"12 :5\n13 :6\n", false, 0, ""},
    };
    for (const Case& c : cases) {
        const auto record = platform::ParseInstanceRecord(c.text);
        ASSERT_EQ(record.has_value(), c.whole) << c.text;
        // Text that is not a record has nothing to format back.
        if (!record) continue;
        EXPECT_EQ(record->window, c.window) << c.text;
        EXPECT_EQ(record->display, c.display) << c.text;
        // Formatting a parsed record must give back exactly the text it came from, newline
        // included.
        EXPECT_EQ(platform::FormatInstanceRecord(*record), c.text);
    }
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.Path().empty());
        // Points the runtime directory at a fresh temporary folder, overwriting any value already
        // set. Each test's lock then starts from nothing.
        setenv("XDG_RUNTIME_DIR", dir_.Path().c_str(), 1);
    }
    testsupport::TempDir dir_;
};

TEST_F(SingleInstanceTest, TheHolderPublishesAndASecondStartReadsIt) {
    // Two instances in one process, so a second start can be seen without a second program.
    SingleInstance first, second;
    ASSERT_EQ(first.Acquire(), Result::Acquired);
    EXPECT_FALSE(first.StaleRecord());
    ASSERT_EQ(second.Acquire(), Result::HeldByAnother);
    // The lock is held, but no window has been published yet, so there is nothing to hand over to.
    EXPECT_FALSE(second.FindRunningInstance());  // still starting
    ASSERT_TRUE(first.PublishInstanceWindow({0x400005, ":7"}));
    const auto found = second.FindRunningInstance();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->window, 0x400005u);
    EXPECT_EQ(found->display, ":7");
    // Reading the record does not change the outcome of Acquire, which still reports the lock as
    // held.
    EXPECT_EQ(second.Acquire(), Result::HeldByAnother);
}

TEST_F(SingleInstanceTest, ALockFileThatIsNotAPlainFileOfThisUserRefusesTheStart) {
    const std::string folder = dir_.Path() + "/tavolen";
    const std::string lock = folder + "/tavolen.lock";
    const std::string elsewhere = dir_.Path() + "/elsewhere";
    // An empty plain file of this user, used as the target of the link case.
    std::ofstream(elsewhere) << "";
    struct Case {
        const char* what;
        // Each plant returns 0 on success, as the POSIX calls it wraps do.
        int (*plant)(const std::string& lock, const std::string& elsewhere);
        bool needsRoot;
    };
    const Case cases[] = {
        {"a folder", [](auto& l, auto&) { return mkdir(l.c_str(), 0700); }, false},
        {"a link to a file of this user", [](auto& l, auto& e) { return symlink(e.c_str(), l.c_str()); }, false},
        {"a FIFO", [](auto& l, auto&) { return mkfifo(l.c_str(), 0600); }, false},
        {"another user's file",
         [](auto& l, auto&) {
             std::ofstream(l) << "";
             // Changing a file's owner to another uid needs root. The case is skipped when the
             // test is not root.
             return chown(l.c_str(), 65534, 65534);
         },
         true},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && geteuid() != 0) continue;
        // Each case starts with a fresh folder and plants one object at the lock's path.
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(c.plant(lock, elsewhere), 0) << c.what;
        SingleInstance first, second;
        EXPECT_EQ(first.Acquire(), Result::Refused) << c.what;
        EXPECT_EQ(second.Acquire(), Result::Refused) << c.what;
        // The refusal reason names the lock path, so a user can find what blocks the start.
        EXPECT_NE(first.Why().find(lock), std::string::npos) << first.Why();
        // Removes the folder and what was planted in it, so the next case's mkdir succeeds.
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
