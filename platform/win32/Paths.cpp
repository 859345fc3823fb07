// Where Tavolen keeps its files on Windows: only the user's temporary folder
// (recordings, reply files) and the program's own path. The settings and the
// logon start live in the registry (RegistryStore).
#include "platform/Paths.h"

#include "platform/win32/RegistryStore.h"

#include <windows.h>

namespace platform {

bool MakeDirs(const std::string& path, unsigned /*mode*/) {
    const std::wstring wide = win32::WideFromUtf8(path);
    if (wide.empty()) return false;
    // Every folder on the way, then the whole path. What cannot be made (a
    // drive, the root of a share, a folder already there) is passed over:
    // whether the path is a folder afterwards is what counts.
    size_t pos = 0;
    while (pos != std::wstring::npos) {
        pos = wide.find_first_of(L"\\/", pos + 1);
        const std::wstring folder = wide.substr(0, pos);
        if (folder.empty() || folder.back() == L':' || folder.back() == L'\\' || folder.back() == L'/') continue;
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string TempDir() {
    wchar_t buf[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buf);
    if (n == 0 || n > MAX_PATH) return {};
    std::string dir = win32::Utf8FromWide(std::wstring(buf, n));
    if (dir.empty() || !MakeDirs(dir, 0700)) return {};
    if (dir.back() != '\\') dir += '\\';
    return dir;
}

std::string ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return win32::Utf8FromWide(path);
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
}

}  // namespace platform
