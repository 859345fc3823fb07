#include "app/UsageTracker.h"

#include "app/AppState.h"
#include "app/Clock.h"
#include "app/StoredValues.h"
#include "app/HealthFormat.h"

#include <algorithm>

UsageTracker::UsageTracker(AppState& app, Inputs inputs, Effects effects)
    : app_(app), in_(std::move(inputs)), fx_(std::move(effects)) {}

uint32_t UsageTracker::IdleMs() const {
    const uint32_t system = in_.systemIdleMs ? in_.systemIdleMs() : 0;
    if (!restEpoch_) return system;
    const uint32_t sinceRest = static_cast<uint32_t>(in_.tickCount() - *restEpoch_);
    return std::min(system, sinceRest);
}

void UsageTracker::UsageTick() {
    AppState& app = app_;

    if (app.reportTickCount <= kReportPacing) {
        ++app.reportTickCount;
    } else {
        app.reportTickCount = 0;
        if (fx_.startActivityReport) fx_.startActivityReport();
    }

    const std::string today = MakeDateLabel(NowTime());
    if (today != app.dateLabel) {
        app.dateLabel = today;
        app.usageSecondsToday = kFloor;
        app.fatigueSeconds = kFloor;
        app.fatigueUseSecondsToday = kFloor;
        if (fx_.setDateLabel) fx_.setDateLabel(today);
    }

    const uint32_t idle = IdleMs();

    if (app.fatigueSeconds > kFatigueThreshold) {
        app.fatigueUseSecondsToday += 1;
        if (Load(stored::kFatigueReminder) != 0 && !reminderShown) {
            if (fx_.showFatigueReminder) fx_.showFatigueReminder();
            reminderShown = true;
        }
    }

    if (idle > kIdleThresholdMs) {
        CreditRest(kRestCredit);
        restEpoch_ = in_.tickCount();
    }

    if (!(in_.isDesktopLocked && in_.isDesktopLocked())) app.fatigueSeconds += 1;
    app.usageSecondsToday += 1;
    if (fx_.refreshHealthTab) fx_.refreshHealthTab();
}

void UsageTracker::CreditRest(double seconds) {
    AppState& app = app_;
    app.fatigueSeconds -= seconds;
    if (app.fatigueSeconds <= 0) {
        app.fatigueSeconds = kFloor;
        reminderShown = false;
    } else if (app.fatigueSeconds < kFatigueThreshold) {
        reminderShown = false;
    }
}
