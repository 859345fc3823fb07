/*
 * Takes the messages locale from LC_ALL, then LC_MESSAGES, then LANG, using the first non-empty
 * value and falling back to "C". A zh_CN prefix gives 2052; anything else gives 1033.
 */
#include "platform/SystemLanguage.h"

#include <cstdlib>
#include <initializer_list>

namespace platform {

std::string MessagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return "C";
}

int SystemLanguageId() { return MessagesLocale().rfind("zh_CN", 0) == 0 ? 2052 : 1033; }

}  // namespace platform
