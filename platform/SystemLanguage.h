#pragma once
// The desktop's language as a Windows language id: 2052 for Chinese (PRC),
// 1033 for everything else. Read from LC_ALL, LC_MESSAGES, then LANG.
namespace platform {

int SystemLanguageId();

}  // namespace platform
