#pragma once
// Where a tint back-end tells the program that a ramp was refused: a handler
// the program sets, called with the service's error text on the thread that
// loaded, outside the back-end's own lock (the handler may load again).
#include <functional>
#include <mutex>
#include <string>

namespace platform {

class FailureHandler {
public:
    using Handler = std::function<void(const std::string& error)>;

    void Set(Handler handler) {
        std::lock_guard<std::mutex> g(lock_);
        handler_ = std::move(handler);
    }
    // Does nothing for an empty error (the load was taken).
    void Report(const std::string& error) const {
        if (error.empty()) return;
        Handler handler;
        {
            std::lock_guard<std::mutex> g(lock_);
            handler = handler_;
        }
        if (handler) handler(error);
    }

private:
    mutable std::mutex lock_;
    Handler handler_;
};

}  // namespace platform
