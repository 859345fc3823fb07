// The file helpers and paths on Windows, on the disk of the wine prefix.
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "tests/win32/TestFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <string>

// windows.h names its own ReplaceFile so; the one tested is the platform's.
#undef ReplaceFile

using wintest::ReadText;
using wintest::TestFolder;
using wintest::WriteText;

namespace {

// A file link `link` -> `target`, or false where links cannot be made here:
// the privilege is missing on Windows, and wine 8 answers success without
// making one, so the link is looked for, not taken on trust.
bool MakeFileLink(const std::wstring& link, const std::wstring& target) {
    // The flag asks for a link without the link-making privilege. A false return here means no
    // link was made, and the caller skips its test instead of failing it.
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) return false;
    // Reading the attributes of the link name shows whether a reparse point really stands there; a
    // plain answer of success from the call is not enough.
    const DWORD attributes = GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}
// This is the skip message shared by every test below that needs a file link.
constexpr const char* kNoLinks = "this system makes no file links (wine 8 has no reparse points)";

}  // namespace

// The old text is 22 bytes and the new one 4, so any leftover tail of the old file would show in
// the read-back.
TEST(ReplaceFile, TheNewContentReplacesTheOldWholeAndNoTemporaryStays) {
    TestFolder dir;
    ASSERT_TRUE(WriteText(dir.Wide(L"config"), "old and rather longer\n"));
    ASSERT_TRUE(platform::ReplaceFile(dir.Path(L"config"), dir.Path(L"config.tmp"), "new\n", 0600));
    EXPECT_EQ(ReadText(dir.Wide(L"config")), "new\n");
    EXPECT_FALSE(wintest::Exists(dir.Wide(L"config.tmp")));
    // A file that was not there yet is made.
    ASSERT_TRUE(platform::ReplaceFile(dir.Path(L"fresh"), dir.Path(L"fresh.tmp"), std::string(70000, 'x'), 0644));
    // 70000 bytes is past 65536, so content cut at a 64 KiB boundary would show here as a short
    // file.
    EXPECT_EQ(ReadText(dir.Wide(L"fresh")), std::string(70000, 'x'));
}

TEST(ReplaceFile, AFailedReplacementLeavesTheOldFileAndRemovesTheTemporary) {
    TestFolder dir;
    ASSERT_TRUE(WriteText(dir.Wide(L"config"), "old\n"));
    // Another program holds the file open without letting it be replaced.
    HANDLE holder = CreateFileW(dir.Wide(L"config").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // errno is cleared first so that the check after it shows ReplaceFile itself set a code.
    errno = 0;
    EXPECT_FALSE(platform::ReplaceFile(dir.Path(L"config"), dir.Path(L"config.tmp"), "new\n", 0600));
    EXPECT_NE(errno, 0);
    CloseHandle(holder);
    // Even after the failure, the old content must still be whole.
    EXPECT_EQ(ReadText(dir.Wide(L"config")), "old\n");
    EXPECT_FALSE(wintest::Exists(dir.Wide(L"config.tmp")));
    // A folder that is not there: nothing is made anywhere.
    EXPECT_FALSE(platform::ReplaceFile(dir.Path(L"gone\\config"), dir.Path(L"gone\\config.tmp"), "new\n", 0600));
    // errno is not cleared before this call; the check passes only if this failure left ENOENT in
    // it.
    EXPECT_EQ(errno, ENOENT);
}

// If ReplaceFile wrote through the link at the temporary name, victim would end up holding "new\n"
// instead of keeping its own text.
TEST(ReplaceFile, ALinkLeftAtTheTemporaryNameIsReplacedNotFollowed) {
    TestFolder dir;
    ASSERT_TRUE(WriteText(dir.Wide(L"victim"), "someone else's\n"));
    if (!MakeFileLink(dir.Wide(L"config.tmp"), dir.Wide(L"victim"))) GTEST_SKIP() << kNoLinks;
    ASSERT_TRUE(platform::ReplaceFile(dir.Path(L"config"), dir.Path(L"config.tmp"), "new\n", 0600));
    EXPECT_EQ(ReadText(dir.Wide(L"config")), "new\n");
    EXPECT_EQ(ReadText(dir.Wide(L"victim")), "someone else's\n");
}

// OpenOwnFile records the identity of the file it opens or makes, and ReadOwnFile reads only while
// the file at the path still has that identity and fits in the limit.
TEST(OwnFile, IsMadeOnceAndFoundAgainByItsIdentity) {
    TestFolder dir;
    const std::string path = dir.Path(L"update.json");
    platform::FileIdentity made, again;
    {
        // UniqueFd closes the descriptor at the end of each block, so the second open meets a
        // closed file.
        platform::UniqueFd fd(platform::OpenOwnFile(path, &made));
        ASSERT_TRUE(fd.ok()) << errno;
        // 7 is the length of {"v":1}.
        ASSERT_TRUE(platform::WriteAll(fd.get(), "{\"v\":1}", 7));
    }
    {
        // The existing file is opened, not truncated, and it is the same file.
        platform::UniqueFd fd(platform::OpenOwnFile(path, &again));
        ASSERT_TRUE(fd.ok()) << errno;
        std::string text;
        ASSERT_TRUE(platform::ReadAll(fd.get(), 100, text));
        EXPECT_EQ(text, "{\"v\":1}");
    }
    // Equal identities across the two opens show that the second open found the first file and
    // made no new one.
    EXPECT_EQ(made, again);
    std::string text;
    EXPECT_TRUE(platform::ReadOwnFile(path, made, 100, text));
    EXPECT_EQ(text, "{\"v\":1}");
    // A limit of 3 is below the 7 bytes written, so the read is refused even though the identity
    // matches.
    EXPECT_FALSE(platform::ReadOwnFile(path, made, 3, text)) << "longer than allowed";
    // Replaced by another file of the same name (made while the first still
    // exists, so that it cannot take over its number): no longer the file
    // written.
    ASSERT_TRUE(WriteText(dir.Wide(L"other"), "{\"v\":2}"));
    // This puts a different file at the same name, so its identity no longer matches `made`.
    ASSERT_TRUE(MoveFileExW(dir.Wide(L"other").c_str(), dir.Wide(L"update.json").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(platform::ReadOwnFile(path, made, 100, text));
}

TEST(OwnFile, ALinkOrAFolderIsRefusedAndWhatALinkLeadsToIsLeftAlone) {
    TestFolder dir;
    ASSERT_TRUE(CreateDirectoryW(dir.Wide(L"folder").c_str(), nullptr));
    // errno is cleared so that EINVAL can come only from this open.
    errno = 0;
    EXPECT_EQ(platform::OpenOwnFile(dir.Path(L"folder")), -1);
    EXPECT_EQ(errno, EINVAL);

    ASSERT_TRUE(WriteText(dir.Wide(L"victim"), "someone else's\n"));
    if (!MakeFileLink(dir.Wide(L"ybjc-1.mp3"), dir.Wide(L"victim"))) GTEST_SKIP() << kNoLinks;
    platform::FileIdentity victim;
    {
        // Taking victim's own identity means the read through the link below is refused because it
        // goes through a link, not because the identity differs.
        platform::UniqueFd fd(platform::OpenOwnFile(dir.Path(L"victim"), &victim));
        ASSERT_TRUE(fd.ok());
    }
    errno = 0;
    EXPECT_EQ(platform::OpenOwnFile(dir.Path(L"ybjc-1.mp3")), -1);
    // ELOOP is the code a POSIX open with O_NOFOLLOW gives for a link.
    EXPECT_EQ(errno, ELOOP);
    std::string text;
    EXPECT_FALSE(platform::ReadOwnFile(dir.Path(L"ybjc-1.mp3"), victim, 100, text)) << "read through the link";
    // The unchanged text shows that neither the open nor the read through the link truncated or
    // wrote victim.
    EXPECT_EQ(ReadText(dir.Wide(L"victim")), "someone else's\n");
}

TEST(ReadWhole, SaysWhatItFound) {
    TestFolder dir;
    ASSERT_TRUE(WriteText(dir.Wide(L"small"), "abc"));
    ASSERT_TRUE(WriteText(dir.Wide(L"large"), std::string(5000, 'z')));
    ASSERT_TRUE(CreateDirectoryW(dir.Wide(L"folder").c_str(), nullptr));
    // Each case pairs a path with the status ReadWhole should give under a 4096-byte limit;
    // "large" has 5000 bytes, so it is TooLarge.
    struct Case {
        std::string path;
        platform::ReadStatus status;
        std::string text;
    } cases[] = {
        {dir.Path(L"small"), platform::ReadStatus::Ok, "abc"},
        {dir.Path(L"missing"), platform::ReadStatus::Missing, ""},
        {dir.Path(L"no-folder\\file"), platform::ReadStatus::Missing, ""},
        {dir.Path(L"folder"), platform::ReadStatus::NotRegular, ""},
        {"NUL", platform::ReadStatus::NotRegular, ""},
        {dir.Path(L"large"), platform::ReadStatus::TooLarge, ""},
    };
    for (const Case& c : cases) {
        // Seeding the text shows that an Ok read replaces the string instead of adding to it.
        std::string text = "left over";
        EXPECT_EQ(platform::ReadWhole(c.path, text, 4096), c.status) << c.path;
        // For the other statuses the text is not checked, so nothing here relies on what ReadWhole
        // leaves in it.
        if (c.status == platform::ReadStatus::Ok) {
            EXPECT_EQ(text, c.text) << c.path;
        }
    }
}

TEST(ReadAt, ReadsAtAnOffsetLeavingThePositionAndTheDuplicateOutlivesTheOriginal) {
    TestFolder dir;
    ASSERT_TRUE(WriteText(dir.Wide(L"archive"), "0123456789"));
    platform::UniqueFd fd(platform::OpenForReading(dir.Path(L"archive")));
    ASSERT_TRUE(fd.ok()) << errno;
    char buf[8] = {};
    // Offset 4, length 3 of "0123456789" gives "456".
    ASSERT_EQ(platform::ReadAt(fd.get(), 4, buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "456");
    EXPECT_EQ(platform::FilePosition(fd.get()), 0) << "the read moved the position";
    // From offset 8 only "89" remains, so asking for 5 gives 2; offset 20 is past the end and
    // gives 0.
    EXPECT_EQ(platform::ReadAt(fd.get(), 8, buf, 5), 2u) << "short at the end";
    EXPECT_EQ(platform::ReadAt(fd.get(), 20, buf, 5), 0u);

    platform::UniqueFd dup(platform::DuplicateFd(fd.get()));
    ASSERT_TRUE(dup.ok()) << errno;
    DWORD flags = 0;
    // _get_osfhandle maps the CRT descriptor to its Windows handle so that the inherit flag can be
    // read.
    ASSERT_TRUE(GetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(dup.get())), &flags));
    EXPECT_FALSE(flags & HANDLE_FLAG_INHERIT) << "started programs would inherit the duplicate";
    // The original is closed before the duplicate is read, which shows the duplicate holds a
    // handle of its own.
    fd.reset();
    ASSERT_EQ(platform::ReadAt(dup.get(), 0, buf, 2), 2u);
    EXPECT_EQ(std::string(buf, 2), "01");
}

TEST(FileInfoOf, TellsAFileFromAFolderAndAPipe) {
    TestFolder dir;
    ASSERT_TRUE(WriteText(dir.Wide(L"file"), "abc"));
    ASSERT_TRUE(CreateDirectoryW(dir.Wide(L"folder").c_str(), nullptr));
    platform::FileInfo info;
    {
        platform::UniqueFd fd(platform::OpenForReading(dir.Path(L"file")));
        ASSERT_TRUE(fd.ok());
        ASSERT_TRUE(platform::FileInfoOf(fd.get(), info));
        EXPECT_TRUE(info.regular);
        EXPECT_EQ(info.size, 3u);
    }
    {
        // A folder opens, as on Linux, so that it can be refused as one.
        platform::UniqueFd fd(platform::OpenForReading(dir.Path(L"folder")));
        ASSERT_TRUE(fd.ok()) << errno;
        ASSERT_TRUE(platform::FileInfoOf(fd.get(), info));
        EXPECT_FALSE(info.regular);
    }
    errno = 0;
    EXPECT_EQ(platform::OpenForReading(dir.Path(L"missing")), -1);
    EXPECT_EQ(errno, ENOENT);

    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    // _open_osfhandle wraps the pipe's read handle in a descriptor that UniqueFd then owns and
    // closes; only the write end is closed by hand.
    platform::UniqueFd pipe(_open_osfhandle(reinterpret_cast<intptr_t>(readEnd), _O_RDONLY | _O_BINARY));
    ASSERT_TRUE(pipe.ok());
    ASSERT_TRUE(platform::FileInfoOf(pipe.get(), info));
    EXPECT_FALSE(info.regular);
    errno = 0;
    // A pipe has no position, so the answer is -1 with ESPIPE.
    EXPECT_EQ(platform::FilePosition(pipe.get()), -1);
    EXPECT_EQ(errno, ESPIPE);
    CloseHandle(writeEnd);
}

TEST(ResolvedPath, LeadsThroughALinkAndIsEmptyForNothing) {
    TestFolder dir;
    ASSERT_TRUE(WriteText(dir.Wide(L"target"), "x"));
    EXPECT_EQ(platform::ResolvedPath(dir.Path(L"missing")), "");
    const std::string direct = platform::ResolvedPath(dir.Path(L"target"));
    ASSERT_FALSE(direct.empty());
    // "\target" is 7 characters: the separator and six letters.
    EXPECT_EQ(direct.substr(direct.size() - 7), "\\target");
    EXPECT_EQ(direct.rfind("\\\\?\\", 0), std::string::npos) << direct;
    if (!MakeFileLink(dir.Wide(L"link"), dir.Wide(L"target"))) GTEST_SKIP() << kNoLinks;
    // Resolving the link must give exactly the path that resolving the target directly gave.
    EXPECT_EQ(platform::ResolvedPath(dir.Path(L"link")), direct);
}

TEST(Paths, TheTemporaryFolderIsThereAndEndsWithASeparator) {
    const std::string dir = platform::TempDir();
    ASSERT_FALSE(dir.empty());
    // With the trailing separator, a file name can be appended straight to the folder.
    EXPECT_EQ(dir.back(), '\\');
    const DWORD attributes = GetFileAttributesA(dir.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(Paths, TheExecutableIsThisProgram) {
    const std::string exe = platform::ExecutablePath();
    ASSERT_GT(exe.size(), 4u);
    EXPECT_EQ(exe.substr(exe.size() - 4), ".exe");
    EXPECT_NE(GetFileAttributesA(exe.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Paths, MakeDirsMakesEveryFolderOnTheWay) {
    TestFolder dir;
    // Either separator, as paths put together by callers have both.
    const std::string deep = dir.Path() + "\\a/b\\c";
    // The path mixes both separators, and every folder on the way must still be made.
    EXPECT_TRUE(platform::MakeDirs(deep, 0700));
    EXPECT_TRUE(GetFileAttributesW(dir.Wide(L"a\\b\\c").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    // A second call where every folder already exists still succeeds.
    EXPECT_TRUE(platform::MakeDirs(deep, 0700)) << "already there";
    ASSERT_TRUE(WriteText(dir.Wide(L"file"), "x"));
    // A file standing where a folder is needed stops the call, and so does a file at the full path
    // itself.
    EXPECT_FALSE(platform::MakeDirs(dir.Path(L"file\\below"), 0700));
    EXPECT_FALSE(platform::MakeDirs(dir.Path(L"file"), 0700));
}

TEST(Paths, AnAbsolutePathIsADriveWithItsRootOrAShare) {
    const struct {
        const char* path;
        bool absolute;
    } cases[] = {
        {"C:\\skin\\", true},     {"c:/skin/", true},    {"\\\\server\\share\\skin", true},
        {"//server/share", true}, {"C:skin", false},     {"\\skin", false},
        {"/skin", false},         {"\\\\\\skin", false}, {"skin\\C:\\", false},
        {"1:\\skin", false},      {"", false},
    };
    // Only a drive letter with a root separator of either kind, or a share with exactly two
    // leading separators, counts. "C:skin" has no root, three separators are not a share, and "1:"
    // is not a drive letter.
    for (const auto& c : cases) EXPECT_EQ(platform::IsAbsolutePath(c.path), c.absolute) << c.path;
}
