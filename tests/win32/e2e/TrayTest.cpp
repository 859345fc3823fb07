// The real program's icon in wine's tray: its menu opened with a right click
// on the icon and its exit item clicked, as a user does.
#include "tests/win32/e2e/ProgramFixture.h"

using namespace wintest;

namespace {

using TrayMenu = ProgramFixture;

// With no X tray on the display, wine shows the icons in a window of its own.
HWND ShellTrayWindow() {
    const HWND w = FindWindowW(L"__winex11_standalone_tray", nullptr);
    return w && IsWindowVisible(w) ? w : nullptr;
}

}  // namespace

TEST_F(TrayMenu, ExitFromTheIconsMenuEndsTheProgramAndLeavesTheIdentityRamp) {
    ASSERT_TRUE(StoreNumber(stored::kStrength, 50));
    ASSERT_TRUE(StoreNumber(stored::kIntelligence, 0));
    ProgramRun& p = Start();
    ASSERT_TRUE(WaitForRamp(ExpectedRamp(1, 50), 10000)) << p.Output();
    HWND tray = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (tray = ShellTrayWindow()) != nullptr; }, 5000)) << "no tray window shows icons";
    ASSERT_TRUE(WaitFor([&] { return p.AnyWindow(L"TavolenTray", nullptr) != nullptr; }, 5000)) << p.Output();
    Sleep(200);  // the shell draws the icon it was just given
    const RECT icons = WindowRect(tray);
    SaveScreenshot(icons, "tray");

    // The program's icon is the only one: the first square of the window.
    RECT client{};
    GetClientRect(tray, &client);
    POINT at{client.bottom / 2, client.bottom / 2};
    ClientToScreen(tray, &at);
    ASSERT_TRUE(ClickAt(at.x, at.y, true));
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menu = p.VisibleWindow(L"#32768")) != nullptr; }, 5000))
        << "no menu came up; " << p.Output();
    // The menu holds the exit item alone.
    const RECT item = WindowRect(menu);
    SaveScreenshot(item, "menu");
    ASSERT_TRUE(ClickAt((item.left + item.right) / 2, (item.top + item.bottom) / 2));

    EXPECT_EQ(p.Wait(5000), 0) << p.Output();
    // Read by this process, connected to the display since before the exit:
    // what the program left, not what a new connection would find.
    EXPECT_TRUE(WaitForRamp(platform::IdentityRamp(), 0));
}
