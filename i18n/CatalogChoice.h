#pragma once
// Which catalog a locale asks for. Chinese (every locale "zh...": zh_CN,
// zh_TW.UTF-8, ...) is the language the texts are written in and needs
// none; any other locale asks for its own catalog by the gettext names
// (language_TERRITORY, then language) and falls back to English.
#include <string>
#include <string_view>
#include <vector>

namespace i18n {

inline constexpr const char* kFallbackCatalog = "en";

bool IsSourceLocale(std::string_view locale);
// The catalogs to try, in order: "de_AT.UTF-8@euro" -> {"de_AT", "de", "en"};
// "C" and "POSIX" -> {"en"}; empty for a Chinese locale.
std::vector<std::string> CatalogNames(std::string_view locale);

}  // namespace i18n
