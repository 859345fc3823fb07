#pragma once
// Window messages between processes: a client message with a dedicated atom
// that the receiving WindowSystem hands to the target window's procedure as
// the given message number (2029 from a second start, for instance).
#include <cstdint>
#include <string>

#include "platform/Messages.h"

namespace platform {

// Opens its own short-lived connection to `display` ($DISPLAY when empty),
// so it works in a process that has no windows. wParam and lParam travel as
// 32-bit values. False when the display cannot be opened or the window does
// not exist.
bool SendRemoteMessage(WindowId target, uint32_t msg, WPARAM wParam, LPARAM lParam,
                       const std::string& display = {});

}  // namespace platform
