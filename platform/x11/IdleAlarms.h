#pragma once
// "Idle for N ms" and "active again" as X events, from the X Sync extension's
// IDLETIME system counter (milliseconds since the last input), the way
// desktop idle monitors do it, so that nobody has to ask the idle time on a
// timer. Each watch has one alarm, armed in turn for "the counter reached N"
// and for "the counter went back below N". Both are comparison tests, not
// transitions: an alarm re-armed when its condition already holds fires at
// once, so input between a report and the re-arm is never missed. A new
// watch asks the counter first: the server judges a new alarm by the value
// it last computed, which may be older than the user's idle time.
#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>

namespace platform {

class IdleAlarms {
public:
    // Alarms on `dpy`, whose events the owner reads and hands to HandleEvent().
    explicit IdleAlarms(Display* dpy);
    // Destroys the alarms; call while `dpy` is still open.
    ~IdleAlarms();
    IdleAlarms(const IdleAlarms&) = delete;
    IdleAlarms& operator=(const IdleAlarms&) = delete;

    // False when the server has no Sync extension or no IDLETIME counter.
    bool Ok() const { return idleCounter_ != 0; }

    // Reports alternate, starting with `changed(true)` once the user has been
    // idle for `thresholdMs` (at once if that is already so), then
    // `changed(false)` at the next input, and so on. Returns the watch's id,
    // 0 when !Ok() or the threshold is below 2 ms.
    uint32_t Add(uint32_t thresholdMs, std::function<void(bool idle)> changed);
    void Remove(uint32_t id);

    // Handles `ev` when it is the notification of one of these alarms (true);
    // false for any other event.
    bool HandleEvent(const XEvent& ev);
    // Gives the "idle" report of watches that were added while the user
    // already was idle; the owner calls it from its loop after Add().
    void DeliverPending();

private:
    struct Watch {
        uint32_t thresholdMs;
        std::function<void(bool)> changed;
        unsigned long alarm;
        bool idle;
        bool reportPending = false;
    };
    // Sets the watch's alarm to the test that ends its current state.
    void Arm(Watch& w, bool create);

    Display* dpy_;
    unsigned long idleCounter_ = 0;
    int eventBase_ = 0;
    uint32_t nextId_ = 1;
    std::map<uint32_t, Watch> watches_;
};

}  // namespace platform
