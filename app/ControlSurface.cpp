/*
 * Keeps one process-wide pointer to the control surface and an optional UI dispatcher. PostToUi
 * hands work to the dispatcher, or runs it at once on the calling thread when none is set.
 * PostToSurface wraps surface calls in such work, so the surface pointer is read only when the
 * work runs.
 */
#include "app/ControlSurface.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

std::atomic<IControlSurface*> g_surface{nullptr};

std::mutex& DispatchLock() {
    static std::mutex m;
    return m;
}

std::shared_ptr<std::function<void(std::function<void()>)>>& Dispatcher() {
    static std::shared_ptr<std::function<void(std::function<void()>)>> d;
    return d;
}

}  // namespace

void SetControlSurface(IControlSurface* surface) { g_surface = surface; }

IControlSurface* ControlSurface() { return g_surface; }

void SetUiDispatcher(std::function<void(std::function<void()>)> dispatcher) {
    std::lock_guard<std::mutex> g(DispatchLock());
    if (dispatcher)
        Dispatcher() = std::make_shared<std::function<void(std::function<void()>)>>(std::move(dispatcher));
    else
        Dispatcher().reset();
}

void PostToUi(std::function<void()> work) {
    std::shared_ptr<std::function<void(std::function<void()>)>> d;
    {
        std::lock_guard<std::mutex> g(DispatchLock());
        // The shared_ptr is copied under the lock and called outside it: a concurrent
        // SetUiDispatcher that replaces or resets the dispatcher cannot destroy the function
        // mid-call, and work that posts again does not relock a held mutex.
        d = Dispatcher();
    }
    if (d)
        (*d)(std::move(work));
    else
        work();
}

void PostToSurface(std::function<void(IControlSurface&)> ops) {
    PostToUi([ops = std::move(ops)] {
        if (IControlSurface* s = ControlSurface()) ops(*s);
    });
}
