// The loop's wait on Linux: one poll() over an eventfd for posted work, a
// signalfd for SIGTERM/SIGINT/SIGHUP, the watched descriptors and the
// nearest timer deadline.
#include "platform/EventLoop.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "platform/EventLoopWaiter.h"

namespace platform {

namespace {

class PollWaiter final : public EventLoop::Waiter {
public:
    explicit PollWaiter(EventLoop& loop) : Waiter(loop) {
        sigset_t mask;
        sigemptyset(&mask);
        sigaddset(&mask, SIGTERM);
        sigaddset(&mask, SIGINT);
        sigaddset(&mask, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &mask, nullptr);
        signalFd_ = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
        wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }

    ~PollWaiter() override {
        if (wakeFd_ >= 0) close(wakeFd_);
        if (signalFd_ >= 0) close(signalFd_);
    }

    bool Valid() const override { return wakeFd_ >= 0; }

    void Wake() override {
        uint64_t one = 1;
        // A full counter still wakes the loop, so a failed write loses nothing.
        [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
    }

    void Watch(int fd, EventLoop::Task onReadable) {
        watched_[fd] = std::make_shared<EventLoop::Task>(std::move(onReadable));
    }

    void Unwatch(int fd) { watched_.erase(fd); }

    void Wait(int timeoutMs) override {
        std::vector<pollfd> fds;
        fds.push_back({wakeFd_, POLLIN, 0});
        fds.push_back({signalFd_, POLLIN, 0});
        for (const auto& [fd, task] : watched_) fds.push_back({fd, POLLIN, 0});

        int n = poll(fds.data(), fds.size(), timeoutMs);
        if (n <= 0) return;  // timeout or EINTR: timers run on the next pass

        if (fds[0].revents & POLLIN) {
            uint64_t v;  // one read takes the whole count back to zero
            [[maybe_unused]] const ssize_t r = read(wakeFd_, &v, sizeof v);
        }
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo si {};
            while (read(signalFd_, &si, sizeof si) == static_cast<ssize_t>(sizeof si))
                Signal(static_cast<int>(si.ssi_signo));
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            auto it = watched_.find(fds[i].fd);
            if (it == watched_.end()) continue;  // unwatched by an earlier callback
            std::shared_ptr<EventLoop::Task> task = it->second;
            (*task)();
        }
    }

private:
    int wakeFd_ = -1;
    int signalFd_ = -1;
    std::map<int, std::shared_ptr<EventLoop::Task>> watched_;
};

}  // namespace

EventLoop::EventLoop() : owner_(std::this_thread::get_id()), waiter_(std::make_unique<PollWaiter>(*this)) {}

void EventLoop::WatchFd(int fd, Task onReadable) { static_cast<PollWaiter&>(*waiter_).Watch(fd, std::move(onReadable)); }

void EventLoop::UnwatchFd(int fd) { static_cast<PollWaiter&>(*waiter_).Unwatch(fd); }

}  // namespace platform
