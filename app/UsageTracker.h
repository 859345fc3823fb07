#pragma once
// Counts continuous use towards fatigue, today's use, and today's use while
// fatigued; credits rests; paces the daily activity report. One UsageTick()
// per second on the UI thread. Nothing is stored: counting starts afresh at
// every program start.
#include <cstdint>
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

    struct Inputs {
        std::function<uint32_t()> tickCount;    // ms, wrapping 32-bit
        std::function<uint32_t()> systemIdleMs;  // ms since the last user input
        std::function<int()> isDesktopLocked;    // 1 = locked
    };
    struct Effects {
        std::function<void()> startActivityReport;
        std::function<void(const std::string&)> setDateLabel;
        std::function<void()> showFatigueReminder;
        std::function<void()> refreshHealthTab;
    };

    // Counts into `app`'s usage counters; `app` outlives the tracker.
    UsageTracker(AppState& app, Inputs inputs, Effects effects);

    void UsageTick();
    void CreditRest(double seconds);

    // The reminder was shown in the current fatigue episode.
    bool reminderShown = false;

private:
    // Time without input as the tracker sees it: after a credited rest the
    // idle time counts from the credit, so the next credit needs another
    // full five minutes without input (no key press is injected).
    uint32_t IdleMs() const;

    AppState& app_;
    Inputs in_;
    Effects fx_;
    std::optional<uint32_t> restEpoch_;
};
