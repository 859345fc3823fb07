#pragma once
// The UI thread's loop: posted work, timers and the system's own events, all
// run on the thread that calls Run(); other threads only Post() and Quit().
// The queue, the timers and the order of a pass are the same everywhere; how
// the loop waits is the system's (EventLoop::Waiter): on Linux one poll()
// over an eventfd for posted work, a signalfd for SIGTERM/SIGINT/SIGHUP, the
// watched descriptors (the X connection) and the nearest timer deadline; on
// Windows the thread's message queue and the watched handles in
// MsgWaitForMultipleObjectsEx, with console control events and the end of the
// session as its signals.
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

    // Linux: blocks SIGTERM, SIGINT and SIGHUP in the calling thread so that
    // they arrive through the signalfd; create the loop before starting
    // threads, which then inherit the mask. Windows: makes the hidden window
    // that wakes the loop and hears the end of the session, and listens to
    // console control events.
    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    bool Valid() const;

    // Queues work for the loop's thread and wakes it. Safe from any thread.
    void Post(Task task);

    // Timers (loop thread only). A repeating timer fires at most once per
    // pass and never catches up on missed periods. Timers due together fire
    // in the order they were added. Returns 0 on failure.
    TimerId AddTimer(uint32_t periodMs, Task task, bool repeat = true);
    void KillTimer(TimerId id);
    bool HasTimer(TimerId id) const;

#ifdef _WIN32
    // Waitable objects (events, change notifications, processes): the
    // callback runs once in each pass that finds the object signalled; the
    // wait consumes an auto-reset event's signal, anything else stays
    // signalled until the callback resets it (loop thread only). At most 63
    // objects; false for a null handle or when that many are watched.
    bool WatchHandle(void* handle, Task onSignalled);
    void UnwatchHandle(void* handle);
#else
    // Level-triggered readability callbacks (loop thread only).
    void WatchFd(int fd, Task onReadable);
    void UnwatchFd(int fd);
#endif

    // Called with the signal number when SIGTERM, SIGINT or SIGHUP arrives.
    // On Windows Ctrl+C arrives as SIGINT, Ctrl+Break as SIGBREAK, and a
    // closed console, log-off and shut-down as SIGTERM; for those three the
    // system ends the process soon after, so the handler runs before that.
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

    // The system's side of the loop: how it waits, wakes and hears signals
    // (platform/EventLoopWaiter.h; one per system).
    class Waiter;

private:
    struct Timer {
        uint64_t deadlineMs;
        uint32_t periodMs;
        bool repeat;
        std::shared_ptr<Task> task;
    };

    void RunOnePass(bool block);
    void RunPosted();
    void RunDueTimers();
    int NextTimeoutMs() const;

    std::thread::id owner_;
    std::mutex postLock_;
    std::vector<Task> posted_;
    std::map<TimerId, Timer> timers_;
    TimerId nextTimer_ = 1;
    std::function<void(int)> signalHandler_;
    Task beforeWait_;
    mutable std::mutex quitLock_;
    bool quit_ = false;
    int quitCode_ = 0;
    // Made by the system's constructor; destroyed first, so that no wait or
    // signal outlives the queue it feeds.
    std::unique_ptr<Waiter> waiter_;
};

// Milliseconds of a monotonic clock (CLOCK_MONOTONIC; the performance
// counter on Windows).
uint64_t MonotonicMs();

}  // namespace platform
