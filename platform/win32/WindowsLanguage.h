#pragma once
// How Windows' interface language maps onto the names the program uses: the
// language id of the update notice (2052 for Chinese (PRC), 1033 for any
// other) and a gettext-style locale name ("zh_CN", "de_AT") that picks the
// catalog of the interface texts.
#include <string>

namespace platform::win32 {

int LanguageIdFor(unsigned short uiLanguage);
// "zh-CN" -> "zh_CN", "sr-Latn-RS" -> "sr_RS", "de" -> "de"; "C" for an
// empty or unreadable name.
std::string LocaleNameFor(const std::wstring& windowsName);

}  // namespace platform::win32
