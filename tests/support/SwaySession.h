#pragma once
// A real sway compositor for one test, on the headless back-end (no GPU,
// no input devices, no XWayland, no bar). sway refuses to run as root, so a
// root test process runs it as a system user of its own, created on first
// use; any other user runs it as itself. Its runtime folder, configuration
// and sockets live in a private folder that goes with the object.
#include "tests/support/ChildProcess.h"

#include <memory>
#include <string>

namespace testsupport {

class SwaySession {
public:
    SwaySession();
    // SIGTERM, then SIGKILL when sway has not ended within a few seconds.
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // Non-empty when this machine cannot give sway a user to run as (the
    // test should skip, saying this).
    const std::string& Unavailable() const { return unavailable_; }
    // sway is running and listens on its Wayland socket.
    bool Ok() const { return !socket_.empty(); }
    // The socket's absolute path (a valid WAYLAND_DISPLAY).
    const std::string& Socket() const { return socket_; }
    bool Running() { return sway_ && sway_->Running(); }
    // What sway wrote so far (errors only: it runs without -d).
    std::string Output() { return sway_ ? sway_->Output() : std::string(); }

private:
    TempDir folder_;
    std::string unavailable_;
    std::string socket_;
    std::unique_ptr<ChildProcess> sway_;
};

}  // namespace testsupport
