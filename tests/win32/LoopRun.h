#pragma once
// Runs a test's UI loop until something comes true, as the Windows tests
// wait for what the loop delivers.
#include <functional>

#include "platform/EventLoop.h"

namespace wintest {

// Runs `loop` until pred() or the timeout; true when pred() came true. A
// short timer keeps the loop passing while nothing else wakes it.
inline bool RunUntil(platform::EventLoop& loop, const std::function<bool()>& pred, int timeoutMs = 3000) {
    const uint64_t end = platform::MonotonicMs() + static_cast<uint64_t>(timeoutMs);
    const platform::EventLoop::TimerId tick = loop.AddTimer(5, [] {}, true);
    loop.RunUntil([&] { return pred() || platform::MonotonicMs() >= end; });
    loop.KillTimer(tick);
    return pred();
}

}  // namespace wintest
