#pragma once
// Counts continuous use towards fatigue, today's use, and today's use while
// fatigued; credits rests; paces the daily activity report. Nothing is
// stored: counting starts afresh at every program start.
//
// The counters move in whole seconds on a one-second grid that starts with
// Start(), as a one-second timer would count them, but nothing wakes every
// second: the seconds are counted from the times of the idle and active
// events when the program next looks (a timer at the next thing due, an
// event, or a reader calling Settle()). Only while idle time cannot come as
// events, or while the desktop is locked and its end cannot, is every second
// looked at.
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

struct AppState;

class UsageTracker {
public:
    static constexpr double kFatigueThreshold = 3600;
    static constexpr uint32_t kIdleThresholdMs = 300000;
    static constexpr double kRestCredit = 1800;
    static constexpr double kFloor = 0.1;
    static constexpr int kReportPacing = 18000;
    // The idle watch's threshold: short, so that a lock that starts with the
    // user's last input is seen within a second.
    static constexpr uint32_t kIdleWatchMs = 1000;
    // While idle and unlocked, how often the lock is asked when its changes
    // do not come as events (a screen saver may lock without any input).
    static constexpr uint32_t kLockCheckSeconds = 30;

    struct Inputs {
        std::function<uint32_t()> tickCount;     // ms, wrapping 32-bit
        std::function<uint32_t()> systemIdleMs;  // ms since the last input; asked only without idle events
        std::function<int()> isDesktopLocked;    // 1 = locked
        std::function<bool()> healthPageShown;   // the health page's texts are on screen
    };
    struct Effects {
        std::function<void()> startActivityReport;
        std::function<void(const std::string&)> setDateLabel;
        std::function<void()> showFatigueReminder;
        std::function<void()> refreshHealthTab;
        // Arms the one wake-up timer (replacing any armed one): Wake() is due
        // after `delayMs`.
        std::function<void(uint32_t delayMs)> wakeAfter;
    };

    // Counts into `app`'s usage counters; `app` outlives the tracker.
    UsageTracker(AppState& app, Inputs inputs, Effects effects);

    // Idle time comes as events through IdleChanged() (a watch with the
    // kIdleWatchMs threshold); without them the tracker asks systemIdleMs()
    // every second.
    void SetIdleEvents(bool on) { idleEvents_ = on; }
    // Lock changes come as events through LockChanged(); without them the
    // tracker asks isDesktopLocked() on a timer while idle or locked.
    void SetLockEvents(bool on) { lockEvents_ = on; }
    // Starts counting, or restarts the one-second grid from now.
    void Start();
    // The armed timer came due.
    void Wake();
    // From the idle watch: no input for kIdleWatchMs, or input again.
    void IdleChanged(bool idle);
    // From the lock watch: isDesktopLocked() now gives a new answer.
    void LockChanged();
    // Brings the counters up to now; readers call it before they read them.
    void Settle();
    // The health page came on screen: its texts are brought up to date.
    void HealthPageShown();
    // A rest earned outside (the exercise routine).
    void CreditRest(double seconds);

    // The reminder was shown in the current fatigue episode.
    bool reminderShown = false;

private:
    // Counts every second of the grid up to `now`, then arms the timer.
    void Update(uint32_t now, bool refresh);
    // Counts the seconds of the grid at or before `now`; true when any was.
    bool Advance(uint32_t now);
    // One second of the grid that may do more than count.
    void CountSecond(uint32_t tick, std::time_t wall);
    // `n` seconds that only count (nothing else happens in them).
    void CountPlain(uint32_t n);
    // How many of the coming seconds only count; the one after them is the
    // next that does more.
    uint32_t PlainSecondsAhead(std::time_t nextWall) const;
    // How many seconds until the next one that must be shown (0: none).
    uint32_t NextShownChange(uint32_t plain) const;
    void Rearm(uint32_t now);
    void Credit(double seconds);
    void SampleLock();
    bool Polling() const { return !idleEvents_ || (locked_ && !lockEvents_); }
    // The wall-clock second of a second of the grid (the wall clock read at `now`).
    static std::time_t WallOf(uint32_t tick, uint32_t now, std::time_t wallNow);

    AppState& app_;
    Inputs in_;
    Effects fx_;
    bool running_ = false;
    bool idleEvents_ = false;
    bool lockEvents_ = false;
    bool locked_ = false;
    uint32_t lastTick_ = 0;  // the last second of the grid counted
    // Since when no input came, while the idle watch says idle.
    std::optional<uint32_t> idleSince_;
    // After a credited rest the idle time counts from the credit, so the
    // next credit needs another full five minutes without input (no key
    // press is injected).
    std::optional<uint32_t> restEpoch_;
};
