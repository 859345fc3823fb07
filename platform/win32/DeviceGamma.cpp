/*
 * Loads one gamma ramp into the display device context of each monitor on the desktop, enumerating
 * the monitors afresh on every load. The constructor probes whether any monitor yields a ramp, and
 * when none does, loads are skipped. lock_ serializes Load, SealWithIdentity and LastLoaded. Once
 * SealWithIdentity has loaded the identity ramp, sealed_ turns every later Load into a no-op.
 */
#include "platform/win32/DeviceGamma.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace platform::win32 {
namespace {

// A device context of one display, deleted when it goes.
class DisplayDc {
public:
    explicit DisplayDc(const wchar_t* device) : dc_(CreateDCW(L"DISPLAY", device, nullptr, nullptr)) {}
    ~DisplayDc() {
        if (dc_) DeleteDC(dc_);
    }
    DisplayDc(const DisplayDc&) = delete;
    DisplayDc& operator=(const DisplayDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// The device names of the monitors on the desktop now (they come and go).
std::vector<std::wstring> Monitors() {
    std::vector<std::wstring> names;
    // The callback captures nothing, so the vector's address travels through LPARAM. A monitor
    // whose info cannot be read is left out, and returning TRUE keeps the enumeration going.
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFOEXW info{};
            info.cbSize = sizeof info;
            if (GetMonitorInfoW(monitor, &info))
                reinterpret_cast<std::vector<std::wstring>*>(data)->push_back(info.szDevice);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&names));
    return names;
}

}  // namespace

DeviceGamma::DeviceGamma() {
    for (const std::wstring& name : Monitors()) {
        DisplayDc dc(name.c_str());
        WORD ramp[3][256];
        // One readable ramp on any monitor is enough to set hasGamma_. The ramp that was read is
        // thrown away.
        if (dc.get() && GetDeviceGammaRamp(dc.get(), ramp)) {
            hasGamma_ = true;
            break;
        }
    }
}

int DeviceGamma::LoadEverywhere(const GammaRamp& ramp) {
    // GammaRamp's three tables of 256 are the layout Windows takes.
    static_assert(sizeof(GammaRamp) == sizeof(WORD) * 3 * 256);
    WORD table[3][256];
    std::copy(std::begin(ramp.red), std::end(ramp.red), table[0]);
    std::copy(std::begin(ramp.green), std::end(ramp.green), table[1]);
    std::copy(std::begin(ramp.blue), std::end(ramp.blue), table[2]);
    int loaded = 0;
    for (const std::wstring& name : Monitors()) {
        DisplayDc dc(name.c_str());
        // Only monitors that accept the ramp are counted. For example, three monitors with one
        // refusal give 2.
        if (dc.get() && SetDeviceGammaRamp(dc.get(), table)) ++loaded;
    }
    lastLoaded_ = loaded;
    return loaded;
}

void DeviceGamma::Load(const GammaRamp& ramp) {
    std::lock_guard<std::mutex> g(lock_);
    // After sealing, nothing overwrites the identity ramp.
    if (sealed_ || !hasGamma_) return;
    LoadEverywhere(ramp);
}

void DeviceGamma::SealWithIdentity() {
    std::lock_guard<std::mutex> g(lock_);
    // A second seal does not load the identity ramp again.
    if (sealed_) return;
    sealed_ = true;
    if (hasGamma_) LoadEverywhere(IdentityRamp());
}

int DeviceGamma::LastLoaded() const {
    std::lock_guard<std::mutex> g(lock_);
    return lastLoaded_;
}

}  // namespace platform::win32
