#pragma once
// Fire-and-forget worker threads. The work must own everything it uses
// (captured by value): nobody waits for it, not even the process exit.
#include <functional>

// False when the system refuses a new thread; the work then never runs.
bool StartDetached(std::function<void()> work);
