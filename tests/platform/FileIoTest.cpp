// The descriptor helpers the skin archive stands on, as Linux has them: reads
// at an offset, duplicates, what a descriptor is, and which paths are
// absolute. The lock and the truncation are FileLockTest's, for both systems.
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The stream is a temporary, so the file is flushed and closed before the next statement uses it.
void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::trunc) << text; }

}  // namespace

// For the ten bytes "0123456789": 3 bytes at offset 4 give "456", 5 bytes at offset 8 give only
// "89", so 2, and offset 20, past the end, gives 0.
TEST(ReadAt, ReadsAtAnOffsetLeavingThePositionAndTheDuplicateOutlivesTheOriginal) {
    testsupport::TempDir dir;
    const std::string path = dir.Path() + "/archive";
    Put(path, "0123456789");
    platform::UniqueFd fd(platform::OpenForReading(path));
    ASSERT_TRUE(fd.ok()) << errno;
    char buf[8] = {};
    ASSERT_EQ(platform::ReadAt(fd.get(), 4, buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "456");
    // The position staying 0 shows that ReadAt does not move the descriptor's shared offset.
    EXPECT_EQ(platform::FilePosition(fd.get()), 0) << "the read moved the position";
    EXPECT_EQ(platform::ReadAt(fd.get(), 8, buf, 5), 2u) << "short at the end";
    EXPECT_EQ(platform::ReadAt(fd.get(), 20, buf, 5), 0u);

    platform::UniqueFd dup(platform::DuplicateFd(fd.get()));
    ASSERT_TRUE(dup.ok()) << errno;
    EXPECT_TRUE(fcntl(dup.get(), F_GETFD) & FD_CLOEXEC) << "started programs would inherit the duplicate";
    // The original is closed first, so the read that follows proves the duplicate works on its
    // own, from offset 0.
    fd.reset();
    ASSERT_EQ(platform::ReadAt(dup.get(), 0, buf, 2), 2u);
    EXPECT_EQ(std::string(buf, 2), "01");
}

TEST(FileInfoOf, TellsAFileFromAFolderAndAPipe) {
    testsupport::TempDir dir;
    Put(dir.Path() + "/file", "abc");
    platform::FileInfo info;
    {
        platform::UniqueFd fd(platform::OpenForReading(dir.Path() + "/file"));
        ASSERT_TRUE(fd.ok());
        ASSERT_TRUE(platform::FileInfoOf(fd.get(), info));
        EXPECT_TRUE(info.regular);
        EXPECT_EQ(info.size, 3u);
    }
    {
        // Opening a directory for reading succeeds, and FileInfoOf then reports it as not regular.
        platform::UniqueFd fd(platform::OpenForReading(dir.Path()));
        ASSERT_TRUE(fd.ok()) << errno;
        ASSERT_TRUE(platform::FileInfoOf(fd.get(), info));
        EXPECT_FALSE(info.regular);
    }
    // errno is cleared first, so an ENOENT left over from earlier cannot make the check pass.
    errno = 0;
    EXPECT_EQ(platform::OpenForReading(dir.Path() + "/missing"), -1);
    EXPECT_EQ(errno, ENOENT);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Both pipe ends are held in UniqueFd so they close when the test ends. A pipe has no
    // position, so FilePosition gives -1 with ESPIPE.
    platform::UniqueFd readEnd(ends[0]), writeEnd(ends[1]);
    ASSERT_TRUE(platform::FileInfoOf(readEnd.get(), info));
    EXPECT_FALSE(info.regular);
    errno = 0;
    EXPECT_EQ(platform::FilePosition(readEnd.get()), -1);
    EXPECT_EQ(errno, ESPIPE);
}

// Only a leading slash counts: "//server/share" is absolute, while a drive letter, a backslash
// share, a relative path and the empty string are not.
TEST(Paths, OnlyASlashStartsAnAbsolutePath) {
    const struct {
        const char* path;
        bool absolute;
    } cases[] = {
        {"/usr/share/tavolen/skin/", true}, {"//server/share", true}, {"C:\\skin\\", false},
        {"\\\\server\\share", false},       {"skin/", false},         {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::IsAbsolutePath(c.path), c.absolute) << c.path;
    EXPECT_FALSE(platform::IsPathSeparator('\\')) << "a backslash is part of a Linux file name";
}
