/*
 * Routes console control events to every registered listener's Deliver callback, and pairs each
 * delivery with its own Handled event that the listener sets once its loop has run the signal. The
 * listeners registry, guarded by registryLock, holds pointers to each instance's deliver_. The
 * first constructor installs OnControlEvent with the system, and the last destructor removes it.
 * For close, log-off and shut-down, the handler waits on each Handled event in turn against one
 * shared deadline before it returns.
 */
#include "platform/win32/ConsoleSignals.h"

#include <windows.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::win32 {

namespace {

// The system allows about five seconds after a closed console, log-off or
// shut-down before it ends the process itself.
constexpr DWORD kEndingWaitMs = 4000;

// Held while listeners is changed and while each Deliver is called, so a destructor cannot
// unregister a listener in the middle of a delivery to it.
std::mutex registryLock;
std::vector<ConsoleSignals::Deliver*> listeners;

// One delivery's "the loop has run it" flag, kept alive by whichever of the
// handler and the posted work lasts longer.
class Handled {
public:
    Handled() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Handled() {
        if (event_) CloseHandle(event_);
    }
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;
    void Set() {
        if (event_) SetEvent(event_);
    }
    HANDLE Event() const { return event_; }

private:
    HANDLE event_;
};

}  // namespace

int __stdcall ConsoleSignals::OnControlEvent(unsigned long event) {
    const int signo = SignalFor(event);
    // FALSE passes an event this code does not map on to the next handler in the system's chain.
    if (!signo) return FALSE;
    std::vector<std::shared_ptr<Handled>> waits;
    {
        std::lock_guard<std::mutex> g(registryLock);
        for (Deliver* deliver : listeners) {
            // The completion callback captures the shared Handled, so the event stays valid even
            // if this handler stops waiting and returns first.
            auto handled = std::make_shared<Handled>();
            waits.push_back(handled);
            (*deliver)(signo, [handled] { handled->Set(); });
        }
    }
    if (EndsProcess(event)) {
        // One deadline covers all listeners. If the first wait takes 3000 ms, the second gets at
        // most 1000.
        const DWORD until = GetTickCount() + kEndingWaitMs;
        for (const auto& h : waits) {
            const DWORD now = GetTickCount();
            // The signed difference survives GetTickCount wrapping: until 100 and now 4294967000
            // give 396. A missing event (CreateEventW failed) ends the waiting.
            if (!h->Event() || static_cast<int32_t>(until - now) <= 0) break;
            WaitForSingleObject(h->Event(), until - now);
        }
    }
    return TRUE;
}

ConsoleSignals::ConsoleSignals(Deliver deliver) : deliver_(std::move(deliver)) {
    std::lock_guard<std::mutex> g(registryLock);
    // Installed only for the first listener, so the system holds this handler at most once.
    if (listeners.empty()) SetConsoleCtrlHandler(OnControlEvent, TRUE);
    listeners.push_back(&deliver_);
}

ConsoleSignals::~ConsoleSignals() {
    std::lock_guard<std::mutex> g(registryLock);
    listeners.erase(std::remove(listeners.begin(), listeners.end(), &deliver_), listeners.end());
    // Removed with the last listener.
    if (listeners.empty()) SetConsoleCtrlHandler(OnControlEvent, FALSE);
}

int ConsoleSignals::SignalFor(unsigned long event) {
    switch (event) {
        case CTRL_C_EVENT: return SIGINT;
        case CTRL_BREAK_EVENT: return SIGBREAK;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: return SIGTERM;
        default: return 0;
    }
}

bool ConsoleSignals::EndsProcess(unsigned long event) {
    return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

}  // namespace platform::win32
