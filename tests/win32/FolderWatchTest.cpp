// Folder changes on Windows: what a loop waiting on the watch's event sees.
#include "platform/FolderWatch.h"
#include "tests/win32/TestFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

using platform::FolderWatch;
using wintest::TestFolder;
using wintest::WriteText;

namespace {

// Whether the watch's event is set within `ms`, as the loop would find it.
bool Signalled(const FolderWatch& watch, DWORD ms) {
    return WaitForSingleObject(static_cast<HANDLE>(watch.Event()), ms) == WAIT_OBJECT_0;
}

// Waits for the event and drains until a pass finds nothing more, as the
// loop does; what the first drain saw.
FolderWatch::Seen WaitAndDrain(FolderWatch& watch) {
    if (!Signalled(watch, 5000)) return FolderWatch::Seen::Nothing;
    const FolderWatch::Seen seen = watch.Drain();
    // Change records may trail the first one: let them come, then settle.
    while (seen == FolderWatch::Seen::Changes && Signalled(watch, 200)) {
        if (watch.Drain() == FolderWatch::Seen::Lost) return FolderWatch::Seen::Lost;
    }
    return seen;
}

}  // namespace

// The watched folders sit in a test folder of their own: the folder above
// each one is watched too, and nothing else changes names there.
TEST(FolderWatch, SeesAFileWrittenAndAFileRenamedInTheFolderOfTheFile) {
    TestFolder dir;
    ASSERT_TRUE(CreateDirectoryW(dir.Wide(L"settings").c_str(), nullptr));
    ASSERT_TRUE(WriteText(dir.Wide(L"settings\\config"), "a"));
    FolderWatch watch;
    ASSERT_TRUE(watch.WatchFoldersOf({dir.Path(L"settings\\config")}));
    ASSERT_TRUE(watch.Ok());
    ASSERT_NE(watch.Event(), nullptr);
    EXPECT_FALSE(Signalled(watch, 100));
    EXPECT_EQ(watch.Drain(), FolderWatch::Seen::Nothing);

    ASSERT_TRUE(WriteText(dir.Wide(L"settings\\config"), "b"));
    EXPECT_EQ(WaitAndDrain(watch), FolderWatch::Seen::Changes);
    EXPECT_FALSE(Signalled(watch, 100)) << "drained, yet still set";
    EXPECT_EQ(watch.Drain(), FolderWatch::Seen::Nothing);

    // A file written by replacement: renamed over the watched one.
    ASSERT_TRUE(WriteText(dir.Wide(L"settings\\config.tmp"), "c"));
    WaitAndDrain(watch);
    ASSERT_TRUE(MoveFileExW(dir.Wide(L"settings\\config.tmp").c_str(), dir.Wide(L"settings\\config").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(WaitAndDrain(watch), FolderWatch::Seen::Changes);
    EXPECT_TRUE(watch.Ok());
}

TEST(FolderWatch, ChangesElsewhereAreNotSeen) {
    TestFolder dir;
    ASSERT_TRUE(CreateDirectoryW(dir.Wide(L"settings").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(dir.Wide(L"other").c_str(), nullptr));
    FolderWatch watch;
    ASSERT_TRUE(watch.Watch({dir.Path(L"settings")}));
    ASSERT_TRUE(WriteText(dir.Wide(L"other\\config"), "a"));
    EXPECT_FALSE(Signalled(watch, 500));
    EXPECT_EQ(watch.Drain(), FolderWatch::Seen::Nothing);
}

TEST(FolderWatch, SeveralFoldersAreWatchedTogether) {
    TestFolder dir;
    ASSERT_TRUE(CreateDirectoryW(dir.Wide(L"first").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(dir.Wide(L"second").c_str(), nullptr));
    FolderWatch watch;
    ASSERT_TRUE(watch.Watch({dir.Path(L"first"), dir.Path(L"second")}));
    ASSERT_TRUE(WriteText(dir.Wide(L"second\\config"), "a"));
    EXPECT_EQ(WaitAndDrain(watch), FolderWatch::Seen::Changes);
    ASSERT_TRUE(WriteText(dir.Wide(L"first\\config"), "a"));
    EXPECT_EQ(WaitAndDrain(watch), FolderWatch::Seen::Changes);
}

TEST(FolderWatch, AFolderRemovedLosesTheWatch) {
    TestFolder dir;
    const std::wstring folder = dir.Wide(L"settings");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    FolderWatch watch;
    ASSERT_TRUE(watch.Watch({wintest::Utf8(folder)}));
    ASSERT_TRUE(RemoveDirectoryW(folder.c_str()));
    if (wintest::Exists(folder))
        GTEST_SKIP() << "the folder stays while the watch holds it open (wine 8): there is no removal to see";
    EXPECT_TRUE(Signalled(watch, 5000));
    EXPECT_EQ(watch.Drain(), FolderWatch::Seen::Lost);
    EXPECT_FALSE(watch.Ok());
    EXPECT_EQ(watch.Event(), nullptr);
}

TEST(FolderWatch, AFolderMovedAwayLosesTheWatch) {
    TestFolder dir;
    ASSERT_TRUE(CreateDirectoryW(dir.Wide(L"settings").c_str(), nullptr));
    FolderWatch watch;
    ASSERT_TRUE(watch.Watch({dir.Path(L"settings")}));
    ASSERT_TRUE(MoveFileW(dir.Wide(L"settings").c_str(), dir.Wide(L"moved").c_str()));
    EXPECT_TRUE(Signalled(watch, 5000));
    EXPECT_EQ(watch.Drain(), FolderWatch::Seen::Lost);
    EXPECT_FALSE(watch.Ok());
}

TEST(FolderWatch, ChangesBesideTheFolderAreNotItsChanges) {
    TestFolder dir;
    ASSERT_TRUE(CreateDirectoryW(dir.Wide(L"settings").c_str(), nullptr));
    FolderWatch watch;
    ASSERT_TRUE(watch.Watch({dir.Path(L"settings")}));
    // Files and other folders come and go beside the watched one.
    ASSERT_TRUE(WriteText(dir.Wide(L"other.txt"), "a"));
    ASSERT_TRUE(CreateDirectoryW(dir.Wide(L"other").c_str(), nullptr));
    Signalled(watch, 500);
    EXPECT_EQ(watch.Drain(), FolderWatch::Seen::Nothing);
    EXPECT_TRUE(watch.Ok());
    ASSERT_TRUE(WriteText(dir.Wide(L"settings\\config"), "a"));
    EXPECT_EQ(WaitAndDrain(watch), FolderWatch::Seen::Changes);
}

TEST(FolderWatch, AMissingFolderCannotBeWatched) {
    TestFolder dir;
    FolderWatch watch;
    ASSERT_TRUE(CreateDirectoryW(dir.Wide(L"settings").c_str(), nullptr));
    EXPECT_FALSE(watch.Watch({dir.Path(L"settings"), dir.Path(L"missing")}));
    EXPECT_FALSE(watch.Ok());
    EXPECT_EQ(watch.Event(), nullptr);
}
