/*
 * Checks LC_ALL, LC_MESSAGES, then LANG; the first non-empty one decides: a "zh_CN" prefix gives
 * 2052, anything else 1033.
 */
#include "platform/SystemLanguage.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace platform {

int SystemLanguageId() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        return std::strncmp(v, "zh_CN", 5) == 0 ? 2052 : 1033;
    }
    return 1033;
}

}  // namespace platform
