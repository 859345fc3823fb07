#pragma once
// How long the user has left keyboard and mouse alone on Windows
// (GetLastInputInfo: the session's last input event, injected ones too).

#include <cstdint>

namespace platform::win32 {

// Milliseconds since the last input; 0 when Windows cannot tell.
uint32_t MillisecondsSinceInput();

}  // namespace platform::win32
