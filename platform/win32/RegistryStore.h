#pragma once
// The settings of the program in the current user's registry: one key
// (Software\Tavolen\Config), one value per call, the key opened and closed
// each time, so any thread may call at any moment. Numbers are REG_DWORD,
// texts REG_SZ, with the value names the settings file uses on Linux. The
// same store owns the logon start: the value "tavolen" of the user's Run key.
#include <cstdint>
#include <string>

namespace platform::win32 {

class RegistryStore {
public:
    static constexpr const wchar_t* kSettingsKey = L"Software\\Tavolen\\Config";
    static constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

    // Both paths are under HKEY_CURRENT_USER; tests give keys of their own.
    explicit RegistryStore(std::wstring settingsKey = kSettingsKey, std::wstring runKey = kRunKey);

    // The stored number, or `def` when the key or the value is missing or
    // the value is not a 4-byte REG_DWORD (a text under a number's name is
    // not read as four bytes of text).
    int32_t LoadNumber(const char* name, int32_t def) const;
    // False when the key cannot be opened for writing (it is never created here).
    bool SaveNumber(const char* name, int32_t value) const;
    // A REG_SZ value as UTF-8; false, `out` untouched, when missing or not text.
    bool LoadText(const char* name, std::string& out) const;
    bool SaveText(const char* name, const std::string& utf8) const;
    bool Has(const char* name) const;

    bool KeyExists() const;
    // Creates the settings key when missing; true when it exists afterwards.
    bool CreateKey() const;

    // The Run value: "\"<exePath>\" -a", stored whole with its terminating null.
    bool EnableAutostart(const std::wstring& exePath) const;
    bool DisableAutostart() const;
    static std::wstring AutostartCommand(const std::wstring& exePath);

private:
    std::wstring settingsKey_;
    std::wstring runKey_;
};

// UTF-8 and UTF-16 for the registry's texts; invalid input gives "".
std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);

}  // namespace platform::win32
