/*
 * Converts between UTF-8 and UTF-16, and reads and writes single values under HKEY_CURRENT_USER,
 * opening a Key for each call and closing it on return. Settings methods use the settings key
 * path; autostart methods use the Run key path and the fixed value name "tavolen". Text values are
 * written with their terminating null and read up to their first null.
 */
#include "platform/win32/RegistryStore.h"

#include <windows.h>

#include <utility>

namespace platform::win32 {
namespace {

// An open registry key, closed when it goes.
class Key {
public:
    // A failed open leaves key_ null, which operator bool reports; nothing is created here.
    Key(const std::wstring& path, REGSAM access) {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    explicit operator bool() const { return key_ != nullptr; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

std::wstring NameOf(const char* name) { return WideFromUtf8(name ? name : ""); }

}  // namespace

std::wstring WideFromUtf8(const std::string& utf8) {
    if (utf8.empty()) return {};
    // Two passes: the first measures the output with no buffer, and the second fills a string of
    // that size. MB_ERR_INVALID_CHARS makes malformed UTF-8 fail, so n is 0 and the result is
    // empty. "é" is two bytes in and one wchar_t out.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Utf8FromWide(const std::wstring& wide) {
    if (wide.empty()) return {};
    // The same two passes; an unpaired surrogate fails under WC_ERR_INVALID_CHARS and gives an
    // empty result.
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

RegistryStore::RegistryStore(std::wstring settingsKey, std::wstring runKey)
    : settingsKey_(std::move(settingsKey)), runKey_(std::move(runKey)) {}

int32_t RegistryStore::LoadNumber(const char* name, int32_t def) const {
    Key key(settingsKey_, KEY_QUERY_VALUE);
    if (!key) return def;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    // A value of another type or another size, such as an 8-byte REG_QWORD that does not fit the
    // 4-byte buffer, leaves `def`.
    if (RegQueryValueExW(key.get(), NameOf(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return def;
    // The bits pass through unchanged: SaveNumber(-1) stores 0xFFFFFFFF, which loads back as -1.
    return static_cast<int32_t>(value);
}

bool RegistryStore::SaveNumber(const char* name, int32_t value) const {
    Key key(settingsKey_, KEY_SET_VALUE);
    if (!key) return false;
    const DWORD v = static_cast<DWORD>(value);
    return RegSetValueExW(key.get(), NameOf(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v),
                          sizeof v) == ERROR_SUCCESS;
}

bool RegistryStore::LoadText(const char* name, std::string& out) const {
    Key key(settingsKey_, KEY_QUERY_VALUE);
    if (!key) return false;
    const std::wstring valueName = NameOf(name);
    DWORD type = 0;
    DWORD size = 0;
    // A null buffer asks only for the type and the size in bytes.
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    // The value may change between the two calls: read what fits, at most
    // what the first call announced.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    // Only the bytes actually written are kept.
    text.resize(got / sizeof(wchar_t));
    // Stored with or without its terminating null; a text ends at its first.
    if (const size_t end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
    out = Utf8FromWide(text);
    return true;
}

bool RegistryStore::SaveText(const char* name, const std::string& utf8) const {
    Key key(settingsKey_, KEY_SET_VALUE);
    if (!key) return false;
    const std::wstring text = WideFromUtf8(utf8);
    // The byte count includes the terminating null: "ab" is stored as 6 bytes.
    return RegSetValueExW(key.get(), NameOf(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool RegistryStore::Has(const char* name) const {
    Key key(settingsKey_, KEY_QUERY_VALUE);
    // Null type, data and size pointers ask only whether the value exists, whatever its type.
    return key && RegQueryValueExW(key.get(), NameOf(name).c_str(), nullptr, nullptr, nullptr, nullptr) ==
                      ERROR_SUCCESS;
}

bool RegistryStore::KeyExists() const { return static_cast<bool>(Key(settingsKey_, KEY_QUERY_VALUE)); }

bool RegistryStore::CreateKey() const {
    HKEY key = nullptr;
    // RegCreateKeyExW also opens a key that is already there, so an existing key gives true too.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, settingsKey_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_QUERY_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The quotes keep a path with spaces as one argument: C:\Apps\t.exe becomes "C:\Apps\t.exe" -a.
std::wstring RegistryStore::AutostartCommand(const std::wstring& exePath) { return L"\"" + exePath + L"\" -a"; }

bool RegistryStore::EnableAutostart(const std::wstring& exePath) const {
    Key key(runKey_, KEY_SET_VALUE);
    if (!key) return false;
    const std::wstring command = AutostartCommand(exePath);
    return RegSetValueExW(key.get(), L"tavolen", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                          static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool RegistryStore::DisableAutostart() const {
    Key key(runKey_, KEY_SET_VALUE);
    if (!key) return false;
    const LONG r = RegDeleteValueW(key.get(), L"tavolen");
    // A value already absent counts as disabled, so repeated calls succeed.
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}

}  // namespace platform::win32
