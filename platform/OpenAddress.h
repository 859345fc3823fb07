#pragma once
// Hands an address to the desktop's opener (the user's browser for a web
// page) without waiting for it: xdg-open on Linux, ShellExecuteW on Windows.
#include <string>

namespace platform {

// False when the opener cannot be started. The address is passed as one
// argument, never through a shell; callers decide which addresses may go.
bool OpenWithDesktop(const std::string& address);

}  // namespace platform
