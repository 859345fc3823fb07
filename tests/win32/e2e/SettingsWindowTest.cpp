// The settings window of the real program clicked as a user would, with
// SendInput at the place the program's own layout names.
#include "tests/win32/e2e/ProgramFixture.h"

using namespace wintest;

using SettingsWindow = ProgramFixture;

TEST_F(SettingsWindow, AClickOnAColourOptionStoresItAndTintsTheDisplay) {
    ASSERT_TRUE(StoreNumber(stored::kStrength, 40));
    ASSERT_TRUE(StoreNumber(stored::kIntelligence, 0));
    ProgramRun& p = Start({}, {{L"TAVOLEN_DEBUG", L"1"}});
    ASSERT_TRUE(WaitFor([&] { return p.VisibleWindow(kWindowClass, kSettingsTitle) != nullptr; }, 10000))
        << p.Output();
    ASSERT_TRUE(WaitForRamp(ExpectedRamp(1, 40))) << p.Output();

    const RECT green = ControlRect(kSettingsName, "opt_yanse3");
    ASSERT_GT(green.right, green.left);
    ASSERT_TRUE(ClickAt((green.left + green.right) / 2, (green.top + green.bottom) / 2));
    EXPECT_TRUE(WaitFor([] { return StoredNumberValue(stored::kColour) == DWORD{3}; }, 5000))
        << "hycolor is " << StoredNumberValue(stored::kColour).value_or(0);
    EXPECT_TRUE(WaitForRamp(ExpectedRamp(3, 40))) << p.Output();
    EXPECT_EQ(Quit(p), 0) << p.Output();
}
