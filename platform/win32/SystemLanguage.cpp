// The desktop's language on Windows: the user's interface language
// (GetUserDefaultUILanguage), as a language id and as a locale name.
#include "platform/SystemLanguage.h"

#include "platform/win32/RegistryStore.h"
#include "platform/win32/WindowsLanguage.h"

#include <windows.h>

namespace platform {
namespace win32 {

int LanguageIdFor(unsigned short uiLanguage) {
    return uiLanguage == MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED) ? 2052 : 1033;
}

std::string LocaleNameFor(const std::wstring& windowsName) {
    const std::string name = Utf8FromWide(windowsName);
    // language[-script][-region]: the script is four letters, the region two
    // letters or three digits.
    std::string language, region;
    size_t at = 0;
    while (at <= name.size()) {
        const size_t dash = name.find('-', at);
        const std::string part = name.substr(at, dash == std::string::npos ? std::string::npos : dash - at);
        if (language.empty())
            language = part;
        else if (part.size() == 2 || (part.size() == 3 && part.find_first_not_of("0123456789") == std::string::npos))
            region = part;
        if (dash == std::string::npos) break;
        at = dash + 1;
    }
    if (language.empty() || language.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
        return "C";
    return region.empty() ? language : language + "_" + region;
}

}  // namespace win32

std::string MessagesLocale() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    const LCID lcid = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (LCIDToLocaleName(lcid, name, LOCALE_NAME_MAX_LENGTH, 0) <= 0) return "C";
    return win32::LocaleNameFor(name);
}

int SystemLanguageId() { return win32::LanguageIdFor(GetUserDefaultUILanguage()); }

}  // namespace platform
