#pragma once
// Runs the real tavolen.exe (built beside this test program) on the display
// the tests run on, from a clean settings key and with its online addresses
// on 127.0.0.1, and looks at it from outside as a user and the system would:
// its windows by class and title, the display's gamma ramp read back from
// the device, the registry, its answers on the command pipe. Every program
// started here has ended when the test ends, so no instance is left holding
// the single-instance lock for the next test.
#include "platform/win32/WinApi.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "app/ColourEngine.h"
#include "app/StoredValues.h"
#include "platform/ControlSocket.h"
#include "tests/win32/ShownRamp.h"
#include "platform/GammaRamp.h"
#include "platform/win32/GdiHandles.h"
#include "platform/win32/RegistryStore.h"
#include "platform/win32/UniqueHandle.h"
#include "tests/win32/ScreenInput.h"
#include "tests/win32/TestFolder.h"

#include <stb_image_write.h>

namespace wintest {

inline constexpr const wchar_t* kWindowClass = L"Orvex";
inline constexpr const wchar_t* kSettingsTitle = L"Tavolen设置窗";
inline constexpr const wchar_t* kToolTitle = L"Tavolen工具窗";
// The settings window's title as the command pipe's "where" takes it.
inline constexpr const char* kSettingsName = "Tavolen设置窗";

// Polls `done` every 20 ms until it holds or `timeoutMs` pass.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
        if (done()) return true;
        if (GetTickCount64() >= end) return false;
        Sleep(20);
    }
}

inline std::wstring Wide(const char* ascii) { return std::wstring(ascii, ascii + std::strlen(ascii)); }

// The ramp the core builds for `colour` at `level`, from its own tables.
inline platform::GammaRamp ExpectedRamp(int colour, int level) {
    static const auto app = [] {
        auto a = std::make_unique<AppState>();
        BuildColourTables(*a, TableHalf::ColourTables);
        return a;
    }();
    return ColourTableRamp(*app, colour, level);
}

// The ramp of the primary display as the device reads it back.
inline bool ReadShownRamp(platform::GammaRamp& ramp) {
    const platform::win32::WindowDc screen(nullptr);
    return screen.get() && GetDeviceGammaRamp(screen.get(), &ramp);
}


inline std::string Describe(const platform::GammaRamp& r) {
    std::ostringstream out;
    out << "entry 255 = (" << r.red[255] << ", " << r.green[255] << ", " << r.blue[255] << "), entry 128 = ("
        << r.red[128] << ", " << r.green[128] << ", " << r.blue[128] << ")";
    return out.str();
}

// How many tavolen.exe processes run in this wine session.
inline int RunningTavolens() {
    const platform::win32::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.ok()) return -1;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        if (_wcsicmp(entry.szExeFile, L"tavolen.exe") == 0) ++count;
    return count;
}

// One run of tavolen.exe: its process and what it wrote to its standard
// output and error (a file, the program having no console of its own).
class ProgramRun {
public:
    ProgramRun(const std::wstring& commandLine, std::wstring environment, const std::wstring& outputPath)
        : outputPath_(outputPath) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const platform::win32::UniqueHandle output(CreateFileW(outputPath.c_str(), GENERIC_WRITE,
                                                               FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!output.ok()) return;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = si.hStdError = output.get();
        PROCESS_INFORMATION pi{};
        std::wstring line = commandLine;
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                            environment.data(), nullptr, &si, &pi))
            return;
        CloseHandle(pi.hThread);
        process_.reset(pi.hProcess);
        pid_ = pi.dwProcessId;
    }

    bool Started() const { return process_.ok(); }
    DWORD Pid() const { return pid_; }
    bool Running() const { return Started() && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }
    // The exit code, or -1 while it still runs after `timeoutMs`.
    long long Wait(int timeoutMs) const {
        if (!Started() || WaitForSingleObject(process_.get(), static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.get(), &code);
        return code;
    }
    // The last resort: true once the process is gone.
    bool Kill() const {
        TerminateProcess(process_.get(), 0xDEAD);
        return Wait(5000) >= 0;
    }
    std::string Output() const { return "its output: \"" + ReadText(outputPath_) + "\""; }

    // The process's visible top-level window of `cls` titled `title` (any
    // title when null), or null.
    HWND VisibleWindow(const wchar_t* cls, const wchar_t* title = nullptr) const {
        HWND found = nullptr;
        ForWindows(cls, title, [&](HWND h) {
            if (IsWindowVisible(h)) found = h;
        });
        return found;
    }
    // The window whether shown or not.
    HWND AnyWindow(const wchar_t* cls, const wchar_t* title) const {
        HWND found = nullptr;
        ForWindows(cls, title, [&](HWND h) { found = h; });
        return found;
    }

private:
    void ForWindows(const wchar_t* cls, const wchar_t* title, const std::function<void(HWND)>& each) const {
        for (HWND h = nullptr; (h = FindWindowExW(nullptr, h, cls, title)) != nullptr;) {
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == pid_) each(h);
        }
    }

    platform::win32::UniqueHandle process_;
    DWORD pid_ = 0;
    std::wstring outputPath_;
};

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunningTavolens(), 0) << "a tavolen.exe runs already and holds the single instance";
        platform::GammaRamp ramp{};
        ASSERT_TRUE(ReadShownRamp(ramp)) << "no gamma ramp on this display (an X server with VidMode is needed)";
        ClearSettings();
        // Each test starts from a neutral display, whatever an earlier one left.
        SetShownRamp(platform::IdentityRamp());
        ParkThePointer();
    }

    void TearDown() override {
        for (const auto& run : runs_) {
            if (!run->Running()) continue;
            if (Quit(*run) >= 0) continue;
            std::printf("tavolen.exe %lu did not end when asked to: terminated\n", run->Pid());
            EXPECT_TRUE(run->Kill()) << "tavolen.exe " << run->Pid() << " cannot be ended";
            // A terminated program cannot restore the display.
            SetShownRamp(platform::IdentityRamp());
        }
        EXPECT_EQ(RunningTavolens(), 0);
        ClearSettings();
    }

    // The program with `args`, its environment this process's with the online
    // addresses on a closed local port, plus `extra`.
    ProgramRun& Start(const std::vector<std::wstring>& args = {},
                      const std::map<std::wstring, std::wstring>& extra = {}) {
        std::map<std::wstring, std::wstring> env = {{L"TAVOLEN_STATS_URL", L"http://127.0.0.1:9"},
                                                    {L"TAVOLEN_CONTENT_URL", L"http://127.0.0.1:9"},
                                                    {L"TAVOLEN_DEBUG", L""}};
        for (const auto& [name, value] : extra) env[name] = value;
        std::wstring line = L"\"" + Binary() + L"\"";
        for (const std::wstring& a : args) line += L" " + a;
        const std::wstring output = folder_.Wide(L"output-" + std::to_wstring(runs_.size() + 1) + L".txt");
        runs_.push_back(std::make_unique<ProgramRun>(line, EnvironmentWith(env), output));
        EXPECT_TRUE(runs_.back()->Started()) << "cannot start " << Utf8(Binary());
        return *runs_.back();
    }

    // Asks the running instance to quit through its command pipe; its exit
    // code, -1 when it did not end within 5 s.
    static long long Quit(const ProgramRun& run) {
        std::string reply;
        platform::SendControlRequest(platform::ControlSocketPath(), "quit", reply, 2000);
        return run.Wait(5000);
    }

    // tavolen.exe of this build: beside the test program.
    static std::wstring Binary() {
        wchar_t self[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring path(self, n);
        return path.substr(0, path.find_last_of(L"\\/") + 1) + L"tavolen.exe";
    }

    // The settings in the registry, written and read with plain Win32 calls.
    static void ClearSettings() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tavolen"); }
    static bool StoreNumber(const StoredNumber& value, DWORD number) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, platform::win32::RegistryStore::kSettingsKey, 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
        const bool ok = RegSetValueExW(key, Wide(value.name).c_str(), 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&number), sizeof number) == ERROR_SUCCESS;
        RegCloseKey(key);
        return ok;
    }
    static std::optional<DWORD> StoredNumberValue(const StoredNumber& value) {
        DWORD number = 0, size = sizeof number;
        if (RegGetValueW(HKEY_CURRENT_USER, platform::win32::RegistryStore::kSettingsKey, Wide(value.name).c_str(),
                         RRF_RT_REG_DWORD, nullptr, &number, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return number;
    }

    static bool SetShownRamp(const platform::GammaRamp& ramp) {
        const platform::win32::WindowDc screen(nullptr);
        platform::GammaRamp copy = ramp;
        return screen.get() && SetDeviceGammaRamp(screen.get(), &copy);
    }
    // Whether the display comes to show `expected` within `timeoutMs`; a
    // failure names what it showed last.
    ::testing::AssertionResult WaitForRamp(const platform::GammaRamp& expected, int timeoutMs = 5000) {
        platform::GammaRamp shown{};
        if (WaitFor([&] { return ReadShownRamp(shown) && SameShown(shown, expected); }, timeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the display shows " << Describe(shown) << ", not "
                                             << Describe(expected);
    }

    static RECT WindowRect(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r;
    }
    static SIZE Screen() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

    // The pointer in the top left corner, away from every window of the program.
    static void ParkThePointer() {
        INPUT move = MoveTo(2, 2);
        SendInput(1, &move, sizeof move);
    }
    static void PointerTo(int x, int y) {
        INPUT move = MoveTo(x, y);
        SendInput(1, &move, sizeof move);
    }

    // The running instance's answer to "where <window> <control>" (given only
    // under TAVOLEN_DEBUG): the control's rectangle on the screen; an empty
    // one, and a failure, when it is not shown within `timeoutMs`.
    RECT ControlRect(const std::string& window, const std::string& control, int timeoutMs = 5000) {
        RECT r{};
        std::string reply;
        const bool shown = WaitFor(
            [&] {
                if (platform::SendControlRequest(platform::ControlSocketPath(), "where " + window + " " + control,
                                                 reply, 2000) != platform::ControlResult::Answered)
                    return false;
                std::istringstream in(reply);
                std::string ok;
                int x = 0, y = 0, w = 0, h = 0;
                if (!(in >> ok >> x >> y >> w >> h) || ok != "ok" || w <= 0 || h <= 0) return false;
                r = {x, y, x + w, y + h};
                return true;
            },
            timeoutMs);
        if (!shown) ADD_FAILURE() << control << " of " << window << " is not shown: \"" << reply << "\"";
        return shown ? r : RECT{};
    }

    // Saves what the screen shows of `rect` as `<test>-<what>.png` in the
    // working folder, for a person to look at, and prints where it went.
    static std::string SaveScreenshot(const RECT& rect, const std::string& what) {
        const SIZE screen = Screen();
        const int x0 = std::max<int>(rect.left, 0), y0 = std::max<int>(rect.top, 0);
        const int x1 = std::min<int>(rect.right, screen.cx), y1 = std::min<int>(rect.bottom, screen.cy);
        if (x1 <= x0 || y1 <= y0) return {};
        const int w = x1 - x0, h = y1 - y0;
        const platform::win32::WindowDc source(nullptr);
        const platform::win32::OwnedMemoryDc target(CreateCompatibleDC(source.get()));
        void* bits = nullptr;
        const platform::win32::OwnedBitmap picture = platform::win32::MakeDibSection(w, h, &bits);
        if (!source.get() || !target || !bits) return {};
        const HGDIOBJ before = SelectObject(target.get(), picture.get());
        const bool copied = BitBlt(target.get(), 0, 0, w, h, source.get(), x0, y0, SRCCOPY);
        GdiFlush();
        SelectObject(target.get(), before);
        if (!copied) return {};
        std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
        const auto* bgra = static_cast<const unsigned char*>(bits);
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
            rgb[i * 3] = bgra[i * 4 + 2];
            rgb[i * 3 + 1] = bgra[i * 4 + 1];
            rgb[i * 3 + 2] = bgra[i * 4];
        }
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        wchar_t cwd[MAX_PATH];
        const DWORD n = GetCurrentDirectoryW(MAX_PATH, cwd);
        const std::string path = Utf8(std::wstring(cwd, n)) + "\\" + test->test_suite_name() + "." + test->name() +
                                 "-" + what + ".png";
        if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) return {};
        std::printf("screenshot of the %s: %s\n", what.c_str(), path.c_str());
        return path;
    }

    // Whether any pixel of `rect` on the screen is not black: a shown window
    // that was painted, not one mapped and still empty.
    static bool Painted(const RECT& rect) {
        const SIZE screen = Screen();
        for (int y = std::max<int>(rect.top, 0); y < std::min<int>(rect.bottom, screen.cy); y += 7)
            for (int x = std::max<int>(rect.left, 0); x < std::min<int>(rect.right, screen.cx); x += 7)
                if (ScreenPixel(x, y) != 0) return true;
        return false;
    }

private:
    // This process's environment with `changes` made: an empty value removes
    // the variable.
    static std::wstring EnvironmentWith(const std::map<std::wstring, std::wstring>& changes) {
        auto upper = [](std::wstring s) {
            for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
            return s;
        };
        std::map<std::wstring, std::wstring> wanted;
        for (const auto& [name, value] : changes) wanted[upper(name)] = value;
        std::wstring block;
        wchar_t* strings = GetEnvironmentStringsW();
        for (const wchar_t* p = strings; *p; p += std::wcslen(p) + 1) {
            const std::wstring entry = p;
            const size_t eq = entry.find(L'=', 1);
            if (eq != std::wstring::npos && wanted.count(upper(entry.substr(0, eq)))) continue;
            block += entry;
            block += L'\0';
        }
        FreeEnvironmentStringsW(strings);
        for (const auto& [name, value] : changes)
            if (!value.empty()) {
                block += name + L"=" + value;
                block += L'\0';
            }
        block += L'\0';
        return block;
    }

    TestFolder folder_;
    std::vector<std::unique_ptr<ProgramRun>> runs_;
};

}  // namespace wintest
