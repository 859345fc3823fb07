#include "platform/win32/InstanceHandOver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

using platform::win32::InstanceHandOver;

namespace {

// Names of this test run's own, so that a Tavolen running in the same wine
// prefix or session is not disturbed.
std::wstring Name(const wchar_t* what) {
    return std::wstring(L"TavolenTest-") + what + L"-" + std::to_wstring(GetCurrentProcessId());
}

constexpr const wchar_t* kChildVariable = L"TAVOLEN_HANDOVER_CHILD";

// Runs this test program again as a second start: its exit code says what it
// found (see SecondStart below).
DWORD RunSecondStart(const std::wstring& mutexName, const std::wstring& sectionName) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = std::wstring(L"\"") + exe + L"\" --gtest_filter=InstanceHandOverChild.SecondStart";
    SetEnvironmentVariableW(kChildVariable, (mutexName + L"|" + sectionName).c_str());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableW(kChildVariable, nullptr);
    if (!started) return 0xFFFFFFFF;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

}  // namespace

TEST(InstanceHandOver, TheFirstHoldsTheNameAndPublishesItsWindowToTheNext) {
    const std::wstring mutexName = Name(L"mutex"), sectionName = Name(L"section");
    auto first = std::make_unique<InstanceHandOver>(mutexName.c_str(), sectionName.c_str());
    ASSERT_EQ(first->Acquire(), InstanceHandOver::Result::Acquired);
    InstanceHandOver second(mutexName.c_str(), sectionName.c_str());
    EXPECT_EQ(second.Acquire(), InstanceHandOver::Result::HeldByAnother);
    EXPECT_EQ(second.FindRunningInstance(), 0u);  // nothing published yet
    EXPECT_FALSE(second.PublishInstanceWindow(7));  // only the holder publishes
    ASSERT_TRUE(first->PublishInstanceWindow(0x00A1B2C4));
    EXPECT_EQ(second.FindRunningInstance(), 0x00A1B2C4u);
    ASSERT_TRUE(first->PublishInstanceWindow(0x00000102));
    EXPECT_EQ(second.FindRunningInstance(), 0x00000102u);
    // Gone with the first instance's handles: the next start is the instance.
    first.reset();
    EXPECT_EQ(second.FindRunningInstance(), 0u);
    EXPECT_EQ(second.Acquire(), InstanceHandOver::Result::Acquired);
}

TEST(InstanceHandOver, ASecondProcessFindsTheRunningInstancesWindow) {
    const std::wstring mutexName = Name(L"mutex2"), sectionName = Name(L"section2");
    InstanceHandOver first(mutexName.c_str(), sectionName.c_str());
    ASSERT_EQ(first.Acquire(), InstanceHandOver::Result::Acquired);
    // Held but not yet published: the second start finds no window.
    EXPECT_EQ(RunSecondStart(mutexName, sectionName), 1u);
    ASSERT_TRUE(first.PublishInstanceWindow(0x0004D2E8));
    EXPECT_EQ(RunSecondStart(mutexName, sectionName), 0x0004D2E8u);
}

// The second start of the test above; skipped when run by itself.
TEST(InstanceHandOverChild, SecondStart) {
    wchar_t names[512];
    const DWORD n = GetEnvironmentVariableW(kChildVariable, names, 512);
    if (n == 0 || n >= 512) GTEST_SKIP() << "run by ASecondProcessFindsTheRunningInstancesWindow";
    const std::wstring all(names, n);
    const size_t bar = all.find(L'|');
    const std::wstring mutexName = all.substr(0, bar), sectionName = all.substr(bar + 1);
    InstanceHandOver second(mutexName.c_str(), sectionName.c_str());
    // 2: it wrongly became the instance; 1: no window; else the window.
    if (second.Acquire() != InstanceHandOver::Result::HeldByAnother) ExitProcess(2);
    const uint32_t window = second.FindRunningInstance();
    ExitProcess(window == 0 ? 1 : window);
}
