#include "platform/EventLoop.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {

uint64_t MonotonicMs() {
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

EventLoop::EventLoop() : owner_(std::this_thread::get_id()) {
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    signalFd_ = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

EventLoop::~EventLoop() {
    if (wakeFd_ >= 0) close(wakeFd_);
    if (signalFd_ >= 0) close(signalFd_);
}

void EventLoop::Wake() {
    uint64_t one = 1;
    // A full counter still wakes the loop, so a failed write loses nothing.
    [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
}

void EventLoop::Post(Task task) {
    {
        std::lock_guard<std::mutex> g(postLock_);
        posted_.push_back(std::move(task));
    }
    Wake();
}

EventLoop::TimerId EventLoop::AddTimer(uint32_t periodMs, Task task, bool repeat) {
    TimerId id = nextTimer_++;
    timers_[id] = Timer{MonotonicMs() + periodMs, periodMs, repeat, std::make_shared<Task>(std::move(task))};
    return id;
}

void EventLoop::KillTimer(TimerId id) { timers_.erase(id); }

bool EventLoop::HasTimer(TimerId id) const { return timers_.count(id) != 0; }

void EventLoop::WatchFd(int fd, Task onReadable) {
    watched_[fd] = std::make_shared<Task>(std::move(onReadable));
}

void EventLoop::UnwatchFd(int fd) { watched_.erase(fd); }

void EventLoop::SetSignalHandler(std::function<void(int)> handler) { signalHandler_ = std::move(handler); }

void EventLoop::SetBeforeWait(Task task) { beforeWait_ = std::move(task); }

void EventLoop::Quit(int code) {
    {
        std::lock_guard<std::mutex> g(quitLock_);
        if (!quit_) quitCode_ = code;
        quit_ = true;
    }
    Wake();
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

    std::vector<pollfd> fds;
    fds.push_back({wakeFd_, POLLIN, 0});
    fds.push_back({signalFd_, POLLIN, 0});
    for (const auto& [fd, task] : watched_) fds.push_back({fd, POLLIN, 0});

    int timeout = block ? NextTimeoutMs() : 0;
    {
        std::lock_guard<std::mutex> g(postLock_);
        if (!posted_.empty()) timeout = 0;
    }
    int n = poll(fds.data(), fds.size(), timeout);
    if (n <= 0) return;  // timeout or EINTR: timers run on the next pass

    if (fds[0].revents & POLLIN) {
        uint64_t v;  // one read takes the whole count back to zero
        [[maybe_unused]] const ssize_t r = read(wakeFd_, &v, sizeof v);
    }
    if (fds[1].revents & POLLIN) {
        signalfd_siginfo si {};
        while (read(signalFd_, &si, sizeof si) == static_cast<ssize_t>(sizeof si)) {
            if (signalHandler_) signalHandler_(static_cast<int>(si.ssi_signo));
        }
    }
    for (size_t i = 2; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        auto it = watched_.find(fds[i].fd);
        if (it == watched_.end()) continue;  // unwatched by an earlier callback
        std::shared_ptr<Task> task = it->second;
        (*task)();
    }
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
