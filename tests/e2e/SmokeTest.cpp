// The whole program in brief, the test CI also runs against the installed
// package (TAVOLEN_TEST_BINARY=/usr/bin/tavolen): its windows are shown and
// painted from the linked skin, the stored tint is loaded, and SIGTERM
// leaves the display at the identity ramp.
#include "tests/e2e/ProgramFixture.h"

#include <csignal>

using Smoke = ProgramFixture;

TEST_F(Smoke, WindowsShownTintLoadedAndSigtermLeavesIdentity) {
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    auto p = Start();
    ASSERT_TRUE(WaitMapped("Tavolen设置窗", true)) << p->Output();
    ASSERT_TRUE(WaitMapped("Tavolen工具窗", true)) << p->Output();
    // Colour 1 at 40: green entry 255 is trunc(65535 * (1 - 0.25 * 0.4)).
    ASSERT_TRUE(WaitForGreen255(58981, 5000)) << p->Output();
    // The settings window is centred on the 1920 x 1080 screen; its left bar
    // is the skin's teal above the first tab option.
    EXPECT_TRUE(testsupport::WaitFor([&] { return ScreenPixel(655 + 45, 360 + 30) == 0x4FB6AB; }, 5000))
        << std::hex << ScreenPixel(655 + 45, 360 + 30);
    // Read through a connection opened before the exit: what the program
    // left, not what a server reset would restore.
    testsupport::CrtcGammaReader reader(x_.Name());
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
    testsupport::CrtcGamma g;
    ASSERT_TRUE(reader.Read(g));
    EXPECT_TRUE(g.IsIdentity());
}

// Another process that stores a strength (the user editing the settings, a
// second program) is followed at once, not at the next slow pass.
TEST_F(Smoke, AStrengthStoredByAnotherProcessReachesTheScreenInASecond) {
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    auto p = Start();
    ASSERT_TRUE(WaitMapped("Tavolen设置窗", true)) << p->Output();
    ASSERT_TRUE(WaitForGreen255(58981, 5000)) << p->Output();
    // Give the start-up's own passes time to settle first.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    WriteSettings("pos=dword:70\nIntelligence=dword:0\n");
    // Colour 1 at 70: trunc(65535 * (1 - 0.25 * 0.7)).
    EXPECT_TRUE(WaitForGreen255(54066, 1500)) << p->Output();
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
}
