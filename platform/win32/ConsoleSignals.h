#pragma once
// Console control events as the loop's signals: Ctrl+C is SIGINT,
// Ctrl+Break SIGBREAK, and the console closing, log-off and shut-down are
// SIGTERM. The system calls its handler on a thread of its own and ends the
// process once the handler returns from the last three, so for those the
// handler waits (a few seconds at most) until each listener says its loop
// has run the signal's work.
#include <functional>

namespace platform::win32 {

class ConsoleSignals {
public:
    // Runs on the system's thread: hand `signo` to the loop and call
    // `handled` once the loop has dealt with it.
    using Deliver = std::function<void(int signo, std::function<void()> handled)>;

    // Listens from now until destruction, which waits for a delivery under
    // way to this listener.
    explicit ConsoleSignals(Deliver deliver);
    ~ConsoleSignals();
    ConsoleSignals(const ConsoleSignals&) = delete;
    ConsoleSignals& operator=(const ConsoleSignals&) = delete;

    // The signal number of a console control event; 0 for an unknown one.
    static int SignalFor(unsigned long controlEvent);
    // True for the events after which the system ends the process.
    static bool EndsProcess(unsigned long controlEvent);
    // The handler the system calls (SetConsoleCtrlHandler), on a thread of
    // its own: hands the signal to every listener and, for the events that
    // end the process, returns once their loops ran it (or the wait ran
    // out). Nonzero for the events it knows.
    static int __stdcall OnControlEvent(unsigned long controlEvent);

private:
    Deliver deliver_;
};

}  // namespace platform::win32
