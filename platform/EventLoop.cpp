// The loop's own rules, whatever the system: the queue of posted work, the
// timers and their order, quitting, and what one pass does. The waiting is
// the system's (EventLoopWaiter.h).
#include "platform/EventLoop.h"

#include <algorithm>
#include <chrono>

#include "platform/EventLoopWaiter.h"

namespace platform {

// steady_clock is CLOCK_MONOTONIC on Linux and the performance counter on
// Windows.
uint64_t MonotonicMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

EventLoop::~EventLoop() { waiter_.reset(); }

bool EventLoop::Valid() const { return waiter_ && waiter_->Valid(); }

void EventLoop::Post(Task task) {
    {
        std::lock_guard<std::mutex> g(postLock_);
        posted_.push_back(std::move(task));
    }
    waiter_->Wake();
}

EventLoop::TimerId EventLoop::AddTimer(uint32_t periodMs, Task task, bool repeat) {
    TimerId id = nextTimer_++;
    timers_[id] = Timer{MonotonicMs() + periodMs, periodMs, repeat, std::make_shared<Task>(std::move(task))};
    waiter_->TimersChanged();
    return id;
}

void EventLoop::KillTimer(TimerId id) { timers_.erase(id); }

bool EventLoop::HasTimer(TimerId id) const { return timers_.count(id) != 0; }

void EventLoop::SetSignalHandler(std::function<void(int)> handler) { signalHandler_ = std::move(handler); }

void EventLoop::SetBeforeWait(Task task) { beforeWait_ = std::move(task); }

void EventLoop::Quit(int code) {
    {
        std::lock_guard<std::mutex> g(quitLock_);
        if (!quit_) quitCode_ = code;
        quit_ = true;
    }
    waiter_->Wake();
}

bool EventLoop::QuitRequested() const {
    std::lock_guard<std::mutex> g(quitLock_);
    return quit_;
}

void EventLoop::RunPosted() {
    std::vector<Task> batch;
    {
        std::lock_guard<std::mutex> g(postLock_);
        batch.swap(posted_);
    }
    for (Task& t : batch)
        if (t) t();
}

void EventLoop::RunDueTimers() {
    const uint64_t now = MonotonicMs();
    std::vector<TimerId> due;
    for (const auto& [id, t] : timers_)
        if (t.deadlineMs <= now) due.push_back(id);
    // Ids grow with creation, so std::map order is creation order; timers that
    // fall due together therefore fire oldest first.
    for (TimerId id : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;  // killed by an earlier callback
        // A nested pass (a modal loop run from an earlier callback) may have
        // fired it already and set its next deadline.
        if (it->second.deadlineMs > now) continue;
        std::shared_ptr<Task> task = it->second.task;
        if (it->second.repeat)
            it->second.deadlineMs = now + it->second.periodMs;
        else
            timers_.erase(it);
        (*task)();
    }
}

int EventLoop::NextTimeoutMs() const {
    if (timers_.empty()) return -1;
    uint64_t next = UINT64_MAX;
    for (const auto& [id, t] : timers_) next = std::min(next, t.deadlineMs);
    uint64_t now = MonotonicMs();
    if (next <= now) return 0;
    uint64_t d = next - now;
    return d > 60000 ? 60000 : static_cast<int>(d);
}

void EventLoop::RunOnePass(bool block) {
    RunPosted();
    RunDueTimers();
    if (QuitRequested()) return;
    if (beforeWait_) beforeWait_();

    int timeout = block ? NextTimeoutMs() : 0;
    {
        std::lock_guard<std::mutex> g(postLock_);
        if (!posted_.empty()) timeout = 0;
    }
    waiter_->Wait(timeout);
}

int EventLoop::Run() {
    while (!QuitRequested()) RunOnePass(true);
    std::lock_guard<std::mutex> g(quitLock_);
    return quitCode_;
}

void EventLoop::RunUntil(const std::function<bool()>& done) {
    while (!QuitRequested() && !done()) RunOnePass(true);
}

}  // namespace platform
