/*
 * Maps a locale string to the catalog names to try, in order, ending with the fallback. Chinese
 * locales need no catalog and get an empty list.
 */
#include "i18n/CatalogChoice.h"

namespace i18n {

// Compares only the first two characters, so "zh", "zh_CN" and "zh_TW.UTF-8" all match.
bool IsSourceLocale(std::string_view locale) { return locale.substr(0, 2) == "zh"; }

std::vector<std::string> CatalogNames(std::string_view locale) {
    if (IsSourceLocale(locale)) return {};
    std::vector<std::string> names;
    // language[_territory][.codeset][@modifier]
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    if (!name.empty() && name != "C" && name != "POSIX") {
        names.emplace_back(name);
        const size_t underscore = name.find('_');
        // The `underscore > 0` check stops a name such as "_AT" from adding an empty language.
        if (underscore != std::string_view::npos && underscore > 0) names.emplace_back(name.substr(0, underscore));
    }
    // Avoids a duplicate fallback: "en" gives {"en"}, and "en_US" gives {"en_US", "en"}.
    if (names.empty() || names.back() != kFallbackCatalog) names.emplace_back(kFallbackCatalog);
    return names;
}

}  // namespace i18n
