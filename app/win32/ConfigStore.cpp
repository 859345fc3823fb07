// The settings store of the Windows program: the registry key of the
// current user, one value per call through RegistryStore. Every write is
// made at once (the registry serialises writers and loses no other value),
// so there is nothing to flush.
#include "app/ConfigStore.h"

#include "platform/win32/RegistryStore.h"

#include <atomic>
#include <cstdio>
#include <windows.h>

namespace {

const platform::win32::RegistryStore& Store() {
    static const platform::win32::RegistryStore store;
    return store;
}

std::wstring ExecutablePathWide() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return std::wstring();
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

void FlushConfig() {}

int32_t LoadConfigValue(const char* name, int32_t def) { return Store().LoadNumber(name, def); }

void SaveConfigValue(const char* name, int32_t value) { Store().SaveNumber(name, value); }

bool LoadConfigString(const char* name, std::string& out) { return Store().LoadText(name, out); }

void SaveConfigString(const char* name, const std::string& value) {
    std::string clean;
    clean.reserve(value.size());
    for (char c : value)
        if (c != '\n' && c != '\r') clean += c;
    Store().SaveText(name, clean);
}

bool HasConfigValue(const char* name) { return Store().Has(name); }

bool ConfigKeyExists() { return Store().KeyExists(); }

bool PrepareConfigKey() {
    if (Store().CreateKey()) return true;
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        std::fprintf(stderr, "tavolen: the settings key HKEY_CURRENT_USER\\%ls cannot be created; "
                             "the defaults hold and changes are not kept\n",
                     platform::win32::RegistryStore::kSettingsKey);
    return false;
}

std::string AutostartExecLine(const std::string& exePath) {
    return platform::win32::Utf8FromWide(
        platform::win32::RegistryStore::AutostartCommand(platform::win32::WideFromUtf8(exePath)));
}

bool EnableAutostart() {
    const std::wstring exe = ExecutablePathWide();
    return !exe.empty() && Store().EnableAutostart(exe);
}

void DisableAutostart() { Store().DisableAutostart(); }
