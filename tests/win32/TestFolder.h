#pragma once
// What the Windows tests of the system layer share: a folder of the test's
// own, removed with all it holds (links removed as links, never followed),
// file contents written and read with plain Win32 calls, not with the code
// under test, and this test program started again as a second process.
#include <windows.h>

#include <atomic>
#include <string>

namespace wintest {

inline std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

class TestFolder {
public:
    TestFolder() {
        static std::atomic<int> serial{0};
        wchar_t tmp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, tmp);
        path_ = std::wstring(tmp) + L"tavolen-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++serial);
        Remove(path_);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~TestFolder() { Remove(path_); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::wstring& Wide() const { return path_; }
    std::wstring Wide(const std::wstring& name) const { return path_ + L"\\" + name; }
    std::string Path() const { return Utf8(path_); }
    std::string Path(const std::wstring& name) const { return Utf8(Wide(name)); }

    static void Remove(const std::wstring& path) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return;
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
            return;
        }
        if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            WIN32_FIND_DATAW found;
            HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
            if (find != INVALID_HANDLE_VALUE) {
                do {
                    const std::wstring name = found.cFileName;
                    if (name != L"." && name != L"..") Remove(path + L"\\" + name);
                } while (FindNextFileW(find, &found));
                FindClose(find);
            }
        }
        RemoveDirectoryW(path.c_str());
    }

private:
    std::wstring path_;
};

inline bool WriteText(const std::wstring& path, const std::string& text) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    const BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
    CloseHandle(h);
    return ok && n == text.size();
}

// The file's bytes; "<missing>" when it cannot be opened.
inline std::string ReadText(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string out;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
    CloseHandle(h);
    return out;
}

inline bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs this test program again with only the test `filter` and the given
// environment variable set; its exit code, or 0xFFFFFFFF when it did not
// start or end in time.
inline DWORD RunChild(const std::wstring& filter, const wchar_t* variable, const std::wstring& value,
                      DWORD timeoutMs = 60000) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = std::wstring(L"\"") + exe + L"\" --gtest_filter=" + filter;
    SetEnvironmentVariableW(variable, value.c_str());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableW(variable, nullptr);
    if (!started) return 0xFFFFFFFF;
    DWORD code = 0xFFFFFFFF;
    if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    else TerminateProcess(pi.hProcess, 0xFFFFFFFF);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

// The value of the variable RunChild set, empty in a run of its own.
inline std::wstring ChildValue(const wchar_t* variable) {
    wchar_t buf[2048];
    const DWORD n = GetEnvironmentVariableW(variable, buf, 2048);
    return n == 0 || n >= 2048 ? std::wstring() : std::wstring(buf, n);
}

}  // namespace wintest
