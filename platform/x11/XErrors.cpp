/*
 * Installs Xlib's process-wide error handlers once, and keeps a lock-guarded list of hooks that
 * the connection-loss handler copies, runs and follows with an immediate exit.
 */
#include "platform/x11/XErrors.h"

#include <X11/Xlib.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::mutex& HookLock() {
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& Hooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

int OnProtocolError(Display*, XErrorEvent*) { return 0; }

int OnConnectionLost(Display*) {
    // The hooks are copied under the lock and run outside it, so a hook may register another
    // without deadlocking.
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard<std::mutex> g(HookLock());
        hooks = Hooks();
    }
    for (auto& h : hooks) h();
    _exit(kExitConnectionLost);
}

}  // namespace

void InstallXErrorHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        XSetErrorHandler(OnProtocolError);
        XSetIOErrorHandler(OnConnectionLost);
    });
}

void AddConnectionLostHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> g(HookLock());
    Hooks().push_back(std::move(hook));
}

}  // namespace platform
