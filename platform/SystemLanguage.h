#pragma once
// The desktop's language, read from LC_ALL, LC_MESSAGES, then LANG (the
// first one set and not empty): as a locale name for the interface texts,
// and as a Windows language id for the update notice (2052 for Chinese
// (PRC), 1033 for everything else). On Windows both come from the user's
// interface language (GetUserDefaultUILanguage).
#include <string>

namespace platform {

// "zh_CN.UTF-8", "en_US.UTF-8", ...; "C" when none of the three is set.
// On Windows without a codeset: "zh_CN", "en_US".
std::string MessagesLocale();
int SystemLanguageId();

}  // namespace platform
