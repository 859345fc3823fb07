#pragma once
// A small Wayland compositor for the tests: no surfaces, only outputs and
// the wlroots gamma control manager. It runs its own thread with its own
// socket in a private runtime folder, records every gamma table a client
// sets (and the identity it restores when a control or its client goes, as
// real compositors do), can add and remove outputs at run time, and can
// give an output's gamma to another program so that controls fail. It also
// offers a seat and idle notifications, timed from the last Input().
#include "tests/support/ChildProcess.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct wl_event_source;

namespace testsupport {

struct GammaTable {
    std::vector<uint16_t> red, green, blue;
    // Set by the compositor itself when the control holding the output went.
    bool restored = false;
};

class TestCompositor {
public:
    TestCompositor();
    ~TestCompositor();
    TestCompositor(const TestCompositor&) = delete;
    TestCompositor& operator=(const TestCompositor&) = delete;

    bool Ok() const { return ok_; }
    // The absolute socket path, usable as a display name.
    const std::string& Socket() const { return socket_; }

    // Announces a wl_output whose gamma tables have `gammaSize` entries (0:
    // an output without gamma, whose controls fail at once). Returns its id.
    int AddOutput(uint32_t gammaSize, const std::string& name);
    // Withdraws the output's global; a control on it fails.
    void RemoveOutput(int id);
    // Another program takes the output's gamma: the control on it fails,
    // and new ones fail until ReleaseFromOther.
    void HoldForOther(int id);
    void ReleaseFromOther(int id);

    // The user touches the seat: idle notifications that fired resume, and
    // every idle timer starts again.
    void Input();
    // Idle notifications clients hold now.
    int IdleWatches();

    // Every table set on the output so far, oldest first.
    std::vector<GammaTable> Tables(int id) const;
    // Waits until the output has at least `count` tables (at most 5 s).
    bool WaitForTables(int id, size_t count) const;
    // Drops the tables recorded so far (a long benchmark would fill memory).
    void ForgetTables();
    // Protocol errors the compositor raised against clients.
    int ProtocolErrors() const;

    struct State;

private:
    // Runs `task` on the compositor's thread and waits for it.
    void Run(const std::function<void()>& task);
    void Serve();

    TempDir runtimeDir_;
    std::string socket_;
    bool ok_ = false;
    std::unique_ptr<State> state_;
    int wakeFd_ = -1;
    wl_event_source* wakeSource_ = nullptr;
    std::mutex taskLock_;
    std::condition_variable taskDone_;
    std::vector<std::function<void()>> tasks_;
    uint64_t tasksQueued_ = 0;
    uint64_t tasksRun_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace testsupport
