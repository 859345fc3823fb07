// Start-up of the real program under wine: its windows where a user finds
// them, the stored tint on the display at once, and a second start that
// hands over to the running one.
#include "tests/win32/e2e/ProgramFixture.h"

using namespace wintest;

namespace {

using Startup = ProgramFixture;

// The skin's teal of the settings window's left bar, above the first tab option.
constexpr uint32_t kLeftBarTeal = 0x4FB6AB;
// The tool window docks with this many pixels on the screen.
constexpr int kDockedStrip = 12;

}  // namespace

TEST_F(Startup, SettingsWindowCentredToolWindowDockedAtTheRightEdge) {
    ProgramRun& p = Start();
    HWND settings = nullptr, tool = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (settings = p.VisibleWindow(kWindowClass, kSettingsTitle)) != nullptr; }, 10000))
        << p.Output();
    ASSERT_TRUE(WaitFor([&] { return (tool = p.VisibleWindow(kWindowClass, kToolTitle)) != nullptr; }, 5000))
        << p.Output();
    const SIZE screen = Screen();

    // The settings window in the middle of the screen, painted from the skin.
    const RECT s = WindowRect(settings);
    EXPECT_GT(s.right - s.left, 100);
    EXPECT_GT(s.bottom - s.top, 100);
    EXPECT_NEAR(s.left, (screen.cx - (s.right - s.left)) / 2, 1);
    EXPECT_NEAR(s.top, (screen.cy - (s.bottom - s.top)) / 2, 1);
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(s.left + 45, s.top + 30) == kLeftBarTeal; }, 5000))
        << std::hex << ScreenPixel(s.left + 45, s.top + 30);
    EXPECT_FALSE(SaveScreenshot(s, "settings").empty());

    // The tool window slides to the right edge, a strip of it left on the screen.
    EXPECT_TRUE(WaitFor([&] { return WindowRect(tool).left == screen.cx - kDockedStrip; }, 5000))
        << "its left edge is at " << WindowRect(tool).left;
    const RECT docked = WindowRect(tool);
    EXPECT_EQ(docked.top, screen.cy / 4);
    EXPECT_GE(docked.bottom - docked.top, 50);
    EXPECT_TRUE(GetWindowLongW(tool, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // The pointer on the strip brings the whole window out, where it stays
    // while the pointer is over it; the pointer gone, it docks again.
    PointerTo(screen.cx - kDockedStrip / 2, (docked.top + docked.bottom) / 2);
    EXPECT_TRUE(WaitFor([&] { return WindowRect(tool).right <= screen.cx; }, 5000))
        << "its left edge is at " << WindowRect(tool).left;
    Sleep(300);  // it stays out: no deadline can show that, only a while
    const RECT out = WindowRect(tool);
    EXPECT_LE(out.right, screen.cx);
    EXPECT_TRUE(Painted(out));
    EXPECT_FALSE(SaveScreenshot(out, "tool").empty());
    ParkThePointer();
    EXPECT_TRUE(WaitFor([&] { return WindowRect(tool).left == screen.cx - kDockedStrip; }, 5000))
        << "its left edge is at " << WindowRect(tool).left;

    // A first start makes the settings key.
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, platform::win32::RegistryStore::kSettingsKey, 0, KEY_READ, &key),
              ERROR_SUCCESS);
    if (key) RegCloseKey(key);
    EXPECT_EQ(Quit(p), 0) << p.Output();
}

TEST_F(Startup, StoredStrengthAndColourAreOnTheDisplayAtOnceAndQuitLeavesIdentity) {
    struct Case {
        int colour, strength;
    };
    for (const Case c : {Case{1, 40}, Case{3, 75}}) {
        SCOPED_TRACE("colour " + std::to_string(c.colour) + " at " + std::to_string(c.strength));
        ClearSettings();
        ASSERT_TRUE(StoreNumber(stored::kStrength, c.strength));
        ASSERT_TRUE(StoreNumber(stored::kColour, c.colour));
        ASSERT_TRUE(StoreNumber(stored::kIntelligence, 0));
        ProgramRun& p = Start();
        EXPECT_TRUE(WaitForRamp(ExpectedRamp(c.colour, c.strength), 10000)) << p.Output();
        EXPECT_EQ(Quit(p), 0) << p.Output();
        EXPECT_TRUE(WaitForRamp(platform::IdentityRamp(), 0));
    }
}

TEST_F(Startup, ASecondStartHandsOverToTheFirstAndExitsZero) {
    ASSERT_TRUE(StoreNumber(stored::kStrength, 30));
    ASSERT_TRUE(StoreNumber(stored::kIntelligence, 0));
    // A start with the session: the tool window comes, the settings window
    // is made but stays hidden.
    ProgramRun& first = Start({L"-a"});
    ASSERT_TRUE(WaitFor([&] { return first.VisibleWindow(kWindowClass, kToolTitle) != nullptr; }, 10000))
        << first.Output();
    ASSERT_TRUE(WaitForRamp(ExpectedRamp(1, 30))) << first.Output();
    const HWND settings = first.AnyWindow(kWindowClass, kSettingsTitle);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(IsWindowVisible(settings));

    ProgramRun& second = Start();
    EXPECT_EQ(second.Wait(5000), 0) << second.Output();
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(settings) != FALSE; }, 5000));
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(second.VisibleWindow(kWindowClass, nullptr), nullptr);
    EXPECT_TRUE(WaitForRamp(ExpectedRamp(1, 30), 0)) << "the second start changed the tint";
    EXPECT_EQ(Quit(first), 0) << first.Output();
}
