#pragma once
// A GLib main context run by a thread of its own: D-Bus signals and GLib
// timers of a back-end arrive there instead of waiting for the UI loop.
#include <functional>
#include <glib.h>
#include <thread>

namespace platform {

class GMainThread {
public:
    GMainThread();
    ~GMainThread();
    GMainThread(const GMainThread&) = delete;
    GMainThread& operator=(const GMainThread&) = delete;

    GMainContext* Context() const { return ctx_; }
    // Starts the thread. `first` runs on it with the context as the thread's
    // default (subscriptions made there deliver on it); the loop runs only
    // when it returns true. `last` runs on the thread after the loop ends.
    void Start(std::function<bool()> first = {}, std::function<void()> last = {});
    // Ends the loop and waits for the thread; nothing runs on the context
    // afterwards. Also done by the destructor.
    void Stop();

private:
    GMainContext* ctx_;
    GMainLoop* loop_;
    std::thread thread_;
};

}  // namespace platform
