#include "platform/win32/DeviceGamma.h"
#include "tests/win32/ShownRamp.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

using platform::GammaRamp;
using platform::win32::DeviceGamma;

namespace {

// What every monitor's device context reads back: one table per monitor.
std::vector<GammaRamp> ReadBack() {
    std::vector<GammaRamp> ramps;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFOEXW info{};
            info.cbSize = sizeof info;
            if (!GetMonitorInfoW(monitor, &info)) return TRUE;
            HDC dc = CreateDCW(L"DISPLAY", info.szDevice, nullptr, nullptr);
            GammaRamp r{};
            if (dc && GetDeviceGammaRamp(dc, &r)) reinterpret_cast<std::vector<GammaRamp>*>(data)->push_back(r);
            if (dc) DeleteDC(dc);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ramps));
    return ramps;
}

GammaRamp Scaled(double r, double g, double b) {
    GammaRamp ramp{};
    for (int i = 0; i < 256; ++i) {
        ramp.red[i] = static_cast<uint16_t>(i * 257 * r);
        ramp.green[i] = static_cast<uint16_t>(i * 257 * g);
        ramp.blue[i] = static_cast<uint16_t>(i * 257 * b);
    }
    return ramp;
}


}  // namespace

// wine passes the ramp to the X server's VidMode gamma: the tests run on an
// X server that has it (Xorg with the dummy driver; Xvfb has none).
TEST(DeviceGamma, EveryMonitorShowsTheRampAndTheSealLeavesIdentityForGood) {
    DeviceGamma gamma;
    ASSERT_TRUE(gamma.HasGamma()) << "no display with a gamma ramp (DISPLAY must be an X server with VidMode)";
    const GammaRamp warm = Scaled(1.0, 0.8, 0.55);
    gamma.Load(warm);
    ASSERT_GE(gamma.LastLoaded(), 1);
    std::vector<GammaRamp> shown = ReadBack();
    ASSERT_EQ(static_cast<int>(shown.size()), gamma.LastLoaded());
    for (const GammaRamp& r : shown) EXPECT_TRUE(SameShown(r, warm));

    const GammaRamp dim = Scaled(0.7, 0.6, 0.5);
    gamma.Load(dim);
    for (const GammaRamp& r : ReadBack()) EXPECT_TRUE(SameShown(r, dim));

    gamma.SealWithIdentity();
    for (const GammaRamp& r : ReadBack()) EXPECT_TRUE(SameShown(r, platform::IdentityRamp()));
    gamma.Load(warm);  // a worker late after the exit began
    for (const GammaRamp& r : ReadBack()) EXPECT_TRUE(SameShown(r, platform::IdentityRamp()));
}
