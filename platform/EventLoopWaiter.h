#pragma once
// The system's side of EventLoop, for the back-ends that implement a loop
// (platform/linux, platform/win32): each defines EventLoop's constructor,
// which makes its Waiter, and its own watch calls. A pass of the loop runs
// posted work and due timers, then the before-wait task, then calls Wait()
// with the time left to the nearest deadline.
#include "platform/EventLoop.h"

namespace platform {

class EventLoop::Waiter {
public:
    virtual ~Waiter() = default;
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    // False when the system's parts of the loop could not be made.
    virtual bool Valid() const = 0;
    // Ends the current or next Wait() early. Safe from any thread.
    virtual void Wake() = 0;
    // Blocks until woken, an event of the system or `timeoutMs` (-1: no
    // limit), then handles what came.
    virtual void Wait(int timeoutMs) = 0;
    // A timer was added; its deadline may be nearer than the one waited for.
    virtual void TimersChanged() {}

protected:
    explicit Waiter(EventLoop& loop) : loop_(loop) {}

    // Hands a signal to the loop's handler (loop thread).
    void Signal(int signo) {
        if (loop_.signalHandler_) loop_.signalHandler_(signo);
    }
    // What a pass runs before it waits, for systems whose own nested loops
    // (menu tracking, window moves) keep the loop's Wait() from running:
    // posted work, due timers and, unless Quit() was asked, the before-wait
    // task.
    void RunReady() {
        loop_.RunPosted();
        loop_.RunDueTimers();
        if (!loop_.QuitRequested() && loop_.beforeWait_) loop_.beforeWait_();
    }
    // Queues work as Post() does, without the wake: for a system thread of
    // the waiter's own, which wakes through the waiter itself (the loop's
    // pointer to it is already gone while the waiter is being destroyed).
    void Enqueue(EventLoop::Task task) {
        std::lock_guard<std::mutex> g(loop_.postLock_);
        loop_.posted_.push_back(std::move(task));
    }
    // Milliseconds to the nearest timer deadline; -1 without timers.
    int NextTimeoutMs() const { return loop_.NextTimeoutMs(); }

    EventLoop& loop_;
};

}  // namespace platform
