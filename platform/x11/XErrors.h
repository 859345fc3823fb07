#pragma once
// Process-wide Xlib error handling. Protocol errors (a window that vanished,
// a refused gamma load) are ignored instead of ending the program. A lost
// connection runs the registered hooks (restore what can be restored, e.g.
// the neutral gamma ramp through a fresh connection) and ends the process.
#include <functional>

namespace platform {

// Installs the handlers once; safe to call more than once. Call before the
// first XOpenDisplay. Also enables Xlib's thread support.
void InstallXErrorHandlers();
// Hooks run in registration order when any X connection is lost. They run
// on whatever thread noticed the loss; keep them short and self-contained.
void AddConnectionLostHook(std::function<void()> hook);
// Exit code used after a lost connection.
constexpr int kExitConnectionLost = 2;

}  // namespace platform
