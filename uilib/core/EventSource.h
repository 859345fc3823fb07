#pragma once
// CEventSource: a list of subscribers (delegates) called with one pointer
// argument. A control raises its init, destroy, size, event and notify
// sources through it.
#include <functional>
#include <vector>

namespace UiLib {

class CEventSource {
public:
    using Delegate = std::function<bool(void* param)>;

    void operator+=(Delegate d) { m_delegates.push_back(std::move(d)); }
    bool IsEmpty() const { return m_delegates.empty(); }
    void Clear() { m_delegates.clear(); }
    // Calls the subscribers in order until one answers false; true when
    // all of them answered true (also when there are none).
    bool operator()(void* param) const {
        for (const Delegate& d : m_delegates)
            if (!d(param)) return false;
        return true;
    }

private:
    std::vector<Delegate> m_delegates;
};

}  // namespace UiLib
