#include "platform/win32/InputIdle.h"

#include <windows.h>

namespace platform::win32 {

uint32_t MillisecondsSinceInput() {
    LASTINPUTINFO info{};
    info.cbSize = sizeof info;
    if (!GetLastInputInfo(&info)) return 0;
    // Both are 32-bit tick counts: the difference is right across their wrap.
    return static_cast<uint32_t>(GetTickCount() - info.dwTime);
}

}  // namespace platform::win32
