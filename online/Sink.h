#pragma once
// A replaceable receiver for results that worker threads produce and the
// user interface shows (the update offer, the tip text). Until the
// application installs one, results go nowhere. The receiver is called
// without any lock held, so it may block or replace itself.
#include <functional>
#include <memory>
#include <mutex>

template <class T>
class Sink {
public:
    using Receiver = std::function<void(const T&)>;

    void Set(Receiver receiver) {
        auto next = receiver ? std::make_shared<const Receiver>(std::move(receiver)) : nullptr;
        std::lock_guard<std::mutex> g(mutex_);
        receiver_ = std::move(next);
    }
    void Deliver(const T& value) const {
        std::shared_ptr<const Receiver> r;
        {
            std::lock_guard<std::mutex> g(mutex_);
            r = receiver_;
        }
        if (r) (*r)(value);
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Receiver> receiver_;
};
