#pragma once
// The UI thread's loop: one poll() over an eventfd for posted work, a
// signalfd for SIGTERM/SIGINT/SIGHUP, any watched descriptors (the X
// connection) and the nearest timer deadline. Everything it runs, runs on the
// thread that calls Run(); other threads only Post() and Quit().
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class EventLoop {
public:
    using Task = std::function<void()>;
    using TimerId = uint64_t;

    // Blocks SIGTERM, SIGINT and SIGHUP in the calling thread so that they
    // arrive through the signalfd; create the loop before starting threads,
    // which then inherit the mask.
    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    bool Valid() const { return wakeFd_ >= 0; }

    // Queues work for the loop's thread and wakes it. Safe from any thread.
    void Post(Task task);

    // Timers (loop thread only). A repeating timer fires at most once per
    // pass and never catches up on missed periods. Timers due together fire
    // in the order they were added. Returns 0 on failure.
    TimerId AddTimer(uint32_t periodMs, Task task, bool repeat = true);
    void KillTimer(TimerId id);
    bool HasTimer(TimerId id) const;

    // Level-triggered readability callbacks (loop thread only).
    void WatchFd(int fd, Task onReadable);
    void UnwatchFd(int fd);

    // Called with the signal number when SIGTERM, SIGINT or SIGHUP arrives.
    void SetSignalHandler(std::function<void(int)> handler);
    // Runs once per pass just before the loop blocks (flush, paint).
    void SetBeforeWait(Task task);

    // Runs until Quit(); returns the code given to Quit().
    int Run();
    // A nested loop for modal dialogs: runs until done() is true or Quit().
    void RunUntil(const std::function<bool()>& done);
    // Ends Run() (and any RunUntil) with the code. Safe from any thread.
    void Quit(int code);
    bool QuitRequested() const;

    bool IsLoopThread() const { return std::this_thread::get_id() == owner_; }

private:
    struct Timer {
        uint64_t deadlineMs;
        uint32_t periodMs;
        bool repeat;
        std::shared_ptr<Task> task;
    };

    void Wake();
    void RunOnePass(bool block);
    void RunPosted();
    void RunDueTimers();
    int NextTimeoutMs() const;

    std::thread::id owner_;
    int wakeFd_ = -1;
    int signalFd_ = -1;
    std::mutex postLock_;
    std::vector<Task> posted_;
    std::map<TimerId, Timer> timers_;
    TimerId nextTimer_ = 1;
    std::map<int, std::shared_ptr<Task>> watched_;
    std::function<void(int)> signalHandler_;
    Task beforeWait_;
    mutable std::mutex quitLock_;
    bool quit_ = false;
    int quitCode_ = 0;
};

// Milliseconds of CLOCK_MONOTONIC.
uint64_t MonotonicMs();

}  // namespace platform
