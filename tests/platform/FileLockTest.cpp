// The reply file's lock and the recordings' truncation, the same on both
// systems: built by the Linux and the Windows build alike.
#include "platform/FileIo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

// A private folder of its own under the system's temporary folder, removed
// with everything in it at the end.
class Folder {
public:
    // Tries the names tavolen-<test>-0 through -99 until create_directory makes a new one, so a
    // folder left by another run is skipped. The folder is then limited to its owner, and errors
    // are only collected, never thrown.
    Folder() {
        const auto base = std::filesystem::temp_directory_path();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        for (int n = 0; n < 100 && path_.empty(); ++n) {
            auto candidate = base / ("tavolen-" + std::string(test->name()) + "-" + std::to_string(n));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) path_ = candidate;
        }
        std::error_code error;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
    }
    ~Folder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    std::string File(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string Contents(const std::string& path) {
    std::string text;
    // Files up to 1 MiB are read; any status other than Ok gives "<unreadable>", which no
    // expectation matches.
    return platform::ReadWhole(path, text, 1 << 20) == platform::ReadStatus::Ok ? text : "<unreadable>";
}

}  // namespace

TEST(TryLockExclusive, OneOpenHoldsTheLockUntilItClosesAndCanStillTruncateAndWrite) {
    Folder dir;
    const std::string path = dir.File("reply.json");
    // The file starts with text longer than "new", so the check below would see any tail that the
    // truncation failed to remove.
    ASSERT_TRUE(platform::ReplaceFile(path, dir.File("reply.json.tmp"), "the previous reply, longer", 0600));
    platform::UniqueFd first(platform::OpenOwnFile(path));
    platform::UniqueFd second(platform::OpenOwnFile(path));
    ASSERT_TRUE(first.ok() && second.ok()) << errno;
    ASSERT_TRUE(platform::TryLockExclusive(first.get())) << errno;
    errno = 0;
    // Both descriptors name the same file, yet the second cannot take the lock while the first
    // holds it; errno is cleared first so that EWOULDBLOCK comes from this call.
    EXPECT_FALSE(platform::TryLockExclusive(second.get()));
    EXPECT_EQ(errno, EWOULDBLOCK);
    // What a fetch does under its lock.
    ASSERT_TRUE(platform::TruncateFile(first.get(), 0)) << errno;
    ASSERT_TRUE(platform::WriteAll(first.get(), "new", 3));
    // Closing the first descriptor releases its lock, which the second then takes.
    first.reset();
    EXPECT_EQ(Contents(path), "new");
    EXPECT_TRUE(platform::TryLockExclusive(second.get())) << "the lock stayed after its descriptor closed";
}

TEST(TruncateFile, CutsAndExtendsWithoutMovingThePosition) {
    Folder dir;
    const std::string path = dir.File("recording");
    platform::UniqueFd fd(platform::OpenOwnFile(path));
    ASSERT_TRUE(fd.ok());
    ASSERT_TRUE(platform::WriteAll(fd.get(), "abcdef", 6));
    ASSERT_TRUE(platform::TruncateFile(fd.get(), 2));
    EXPECT_EQ(Contents(path), "ab");
    // The position stays at 6 after writing six bytes and cutting to 2, so truncation did not move
    // it.
    EXPECT_EQ(platform::FilePosition(fd.get()), 6);
    ASSERT_TRUE(platform::TruncateFile(fd.get(), 4));
    // Extending from 2 to 4 bytes fills the gap with two zero bytes.
    EXPECT_EQ(Contents(path), std::string("ab\0\0", 4));
}
