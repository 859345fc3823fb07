#include "app/UsageTracker.h"

#include "app/AppState.h"
#include "app/Clock.h"
#include "app/StoredValues.h"
#include "app/HealthFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// Signed distance between two wrapping tick counts.
int32_t Since(uint32_t later, uint32_t earlier) { return static_cast<int32_t>(later - earlier); }

// The first second of the next local day after `t`.
std::time_t NextMidnight(std::time_t t) {
    std::tm tm {};
    if (!LocalCalendar(t, tm)) return t + 86400;
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_mday += 1;
    tm.tm_isdst = -1;
    const std::time_t m = std::mktime(&tm);
    return m > t ? m : t + 1;
}

// The seconds a counter below `level` needs (counting one a second) to reach it.
uint32_t SecondsToReach(double value, double level) {
    return static_cast<uint32_t>(std::ceil(level - value));
}

// The health page's texts for the counters.
struct HealthTexts {
    std::string countdown, used, fatigued;
    bool operator==(const HealthTexts&) const = default;
};

HealthTexts TextsOf(double fatigue, double used, double fatigued) {
    return {FormatFatigueCountdown(std::min(fatigue, UsageTracker::kFatigueThreshold)), FormatDuration(used),
            FormatDuration(fatigued)};
}

}  // namespace

UsageTracker::UsageTracker(AppState& app, Inputs inputs, Effects effects)
    : app_(app), in_(std::move(inputs)), fx_(std::move(effects)) {}

std::time_t UsageTracker::WallOf(uint32_t tick, uint32_t now, std::time_t wallNow) {
    // Rounded down, so that a second of the grid still to come falls in the
    // wall-clock second it will be counted in.
    const int32_t ago = Since(now, tick);
    return wallNow - (ago >= 0 ? ago / 1000 : -((999 - static_cast<int64_t>(ago)) / 1000));
}

void UsageTracker::SampleLock() { locked_ = in_.isDesktopLocked && in_.isDesktopLocked() != 0; }

void UsageTracker::Start() {
    const uint32_t now = in_.tickCount();
    if (running_) {
        Advance(now);
    } else {
        running_ = true;
        SampleLock();
    }
    // A restart begins a new grid: the part of a second already run is dropped.
    lastTick_ = now;
    Rearm(now);
}

void UsageTracker::Wake() { Update(in_.tickCount(), false); }

void UsageTracker::Settle() { Update(in_.tickCount(), false); }

void UsageTracker::HealthPageShown() { Update(in_.tickCount(), true); }

void UsageTracker::IdleChanged(bool idle) {
    const uint32_t now = in_.tickCount();
    bool counted = false;
    if (idle) {
        counted = Advance(now);
        // The watch tells when its threshold passed; the idle time may be
        // longer (already idle when the watch began).
        const uint32_t asked = in_.systemIdleMs ? in_.systemIdleMs() : 0;
        idleSince_ = now - std::max(kIdleWatchMs, asked);
    } else {
        // The seconds before the input were idle; the input's own second is not.
        counted = running_ && Advance(now - 1);
        idleSince_.reset();
        counted = Advance(now) || counted;
    }
    if (counted && fx_.refreshHealthTab) fx_.refreshHealthTab();
    Rearm(now);
}

void UsageTracker::LockChanged() {
    // The seconds before now kept the old answer; Advance asks it again for
    // the second at now.
    Update(in_.tickCount(), false);
}

void UsageTracker::CreditRest(double seconds) {
    const uint32_t now = in_.tickCount();
    Advance(now);
    Credit(seconds);
    if (fx_.refreshHealthTab) fx_.refreshHealthTab();
    Rearm(now);
}

void UsageTracker::Update(uint32_t now, bool refresh) {
    const bool counted = Advance(now);
    if ((counted || refresh) && fx_.refreshHealthTab) fx_.refreshHealthTab();
    Rearm(now);
}

bool UsageTracker::Advance(uint32_t now) {
    if (!running_) return false;
    const std::time_t wallNow = NowTime();
    bool counted = false;
    // The seconds before now kept the lock (and idle) state last seen; the
    // state is asked now for the second at now and the ones after it.
    auto countUpTo = [&](uint32_t limit) {
        const int32_t ahead = Since(limit, lastTick_);
        if (ahead < 1000) return;
        uint32_t due = static_cast<uint32_t>(ahead) / 1000;
        counted = true;
        while (due > 0) {
            const uint32_t plain = std::min(PlainSecondsAhead(WallOf(lastTick_ + 1000, now, wallNow)), due);
            CountPlain(plain);
            lastTick_ += plain * 1000;
            due -= plain;
            if (due == 0) break;
            lastTick_ += 1000;
            CountSecond(lastTick_, WallOf(lastTick_, now, wallNow));
            --due;
        }
    };
    countUpTo(now - 1);
    SampleLock();
    if (!idleEvents_ && in_.systemIdleMs) {
        const uint32_t idle = in_.systemIdleMs();
        if (idle >= kIdleWatchMs)
            idleSince_ = now - idle;
        else
            idleSince_.reset();
    }
    countUpTo(now);
    return counted;
}

uint32_t UsageTracker::PlainSecondsAhead(std::time_t nextWall) const {
    const AppState& app = app_;
    // The report's second: the count runs up to one past the pacing.
    uint32_t n = app.reportTickCount <= kReportPacing ? static_cast<uint32_t>(kReportPacing + 1 - app.reportTickCount) : 0;
    // The day's roll-over.
    if (MakeDateLabel(nextWall) != app.dateLabel) return 0;
    n = std::min(n, static_cast<uint32_t>(NextMidnight(nextWall) - nextWall));
    // The first fatigued second, which may show the reminder.
    if (app.fatigueSeconds > kFatigueThreshold) {
        if (!reminderShown && Load(stored::kFatigueReminder) != 0) return 0;
    } else if (!locked_) {
        n = std::min(n, static_cast<uint32_t>(std::floor(kFatigueThreshold + 1 - app.fatigueSeconds)));
    }
    // The next credited rest: idle for more than the threshold at a second.
    if (idleSince_) {
        uint32_t from = *idleSince_;
        if (restEpoch_ && Since(*restEpoch_, from) > 0) from = *restEpoch_;
        const int64_t need = static_cast<int64_t>(kIdleThresholdMs) - Since(lastTick_, from);
        const uint32_t first = need < 0 ? 1 : static_cast<uint32_t>(need / 1000 + 1);
        n = std::min(n, first - 1);
    }
    return n;
}

void UsageTracker::CountPlain(uint32_t n) {
    if (n == 0) return;
    AppState& app = app_;
    app.reportTickCount += static_cast<int>(n);
    if (app.fatigueSeconds > kFatigueThreshold) app.fatigueUseSecondsToday += n;
    if (!locked_) app.fatigueSeconds += n;
    app.usageSecondsToday += n;
}

void UsageTracker::CountSecond(uint32_t tick, std::time_t wall) {
    AppState& app = app_;

    if (app.reportTickCount <= kReportPacing) {
        ++app.reportTickCount;
    } else {
        app.reportTickCount = 0;
        if (fx_.startActivityReport) fx_.startActivityReport();
    }

    const std::string today = MakeDateLabel(wall);
    if (today != app.dateLabel) {
        app.dateLabel = today;
        app.usageSecondsToday = kFloor;
        app.fatigueSeconds = kFloor;
        app.fatigueUseSecondsToday = kFloor;
        if (fx_.setDateLabel) fx_.setDateLabel(today);
    }

    if (app.fatigueSeconds > kFatigueThreshold) {
        app.fatigueUseSecondsToday += 1;
        if (Load(stored::kFatigueReminder) != 0 && !reminderShown) {
            if (fx_.showFatigueReminder) fx_.showFatigueReminder();
            reminderShown = true;
        }
    }

    if (idleSince_) {
        uint32_t idle = tick - *idleSince_;
        if (restEpoch_) idle = std::min(idle, tick - *restEpoch_);
        if (idle > kIdleThresholdMs) {
            Credit(kRestCredit);
            restEpoch_ = tick;
        }
    }

    if (!locked_) app.fatigueSeconds += 1;
    app.usageSecondsToday += 1;
}

uint32_t UsageTracker::NextShownChange(uint32_t plain) const {
    const AppState& app = app_;
    uint32_t next = 0;
    auto consider = [&](uint32_t j) {
        if (j >= 1 && j <= plain && (next == 0 || j < next)) next = j;
    };
    // The fatigue face and the health tab's images change with the level.
    if (!locked_) {
        if (app.fatigueSeconds < 1800) consider(SecondsToReach(app.fatigueSeconds, 1800));
        if (app.fatigueSeconds < kFatigueThreshold) consider(SecondsToReach(app.fatigueSeconds, kFatigueThreshold));
    }
    // A shown health page: the second at which one of its texts changes. No
    // text stays unchanged for longer than a minute while it counts.
    if (in_.healthPageShown && in_.healthPageShown()) {
        const double fatigueStep = locked_ ? 0 : 1;
        const double fatiguedStep = app.fatigueSeconds > kFatigueThreshold ? 1 : 0;
        const HealthTexts shown = TextsOf(app.fatigueSeconds, app.usageSecondsToday, app.fatigueUseSecondsToday);
        const uint32_t horizon = std::min<uint32_t>(plain, 61);
        for (uint32_t j = 1; j <= horizon; ++j) {
            if (TextsOf(app.fatigueSeconds + fatigueStep * j, app.usageSecondsToday + j,
                        app.fatigueUseSecondsToday + fatiguedStep * j) != shown) {
                consider(j);
                break;
            }
        }
        if (horizon == 61) consider(61);
    }
    return next;
}

void UsageTracker::Rearm(uint32_t now) {
    if (!running_ || !fx_.wakeAfter) return;
    uint32_t seconds = 1;
    if (!Polling()) {
        const uint32_t plain = PlainSecondsAhead(WallOf(lastTick_ + 1000, now, NowTime()));
        seconds = plain + 1;
        if (const uint32_t shown = NextShownChange(plain)) seconds = std::min(seconds, shown);
        if (idleSince_ && !lockEvents_) seconds = std::min(seconds, kLockCheckSeconds);
    }
    const int32_t delay = Since(lastTick_ + seconds * 1000, now);
    fx_.wakeAfter(delay > 0 ? static_cast<uint32_t>(delay) : 0);
}

void UsageTracker::Credit(double seconds) {
    AppState& app = app_;
    app.fatigueSeconds -= seconds;
    if (app.fatigueSeconds <= 0) {
        app.fatigueSeconds = kFloor;
        reminderShown = false;
    } else if (app.fatigueSeconds < kFatigueThreshold) {
        reminderShown = false;
    }
}
