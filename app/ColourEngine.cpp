/*
 * Builds one table of gamma ramps per colour, picks a level and the time-of-day adjustments, and
 * loads the result through the core context. FillTable scales a 0..65535 identity ramp per channel
 * by factors that grow with the level. A user's choice copies one colour's table into the active
 * table under colourLock. ApplyStrength reads a ramp from that table, may swap it for the
 * scheduled level's ramp, may scale its green channel for the sleep aid, and then loads it. The
 * schedule and sleep-aid rules are pure functions of the local hour and minute.
 */
#include "app/ColourEngine.h"

#include "app/AppState.h"
#include "app/CoreContext.h"
#include "app/Clock.h"
#include "app/ModeController.h"
#include "app/StoredValues.h"
#include "i18n/Translate.h"

#include <algorithm>
#include <mutex>

namespace {

using Table = ColourTables::Table;

// Keeps indices inside the 101 ramps of a table.
int ClampLevel(int level) { return std::clamp(level, 0, kLevelCount - 1); }

// Any colour outside 1..5 falls back to 1, so indexing never reaches the unused slot 0 or runs
// past the end.
int ValidColour(int colour) { return (colour >= 1 && colour <= kColourCount) ? colour : 1; }

struct Factors {
    double r, g, b;
};

// Per-channel multipliers at dimming fraction d in 0..1. Colour 2 keeps red, colour 3 keeps green,
// colour 4 cuts only blue, and colour 5 or any other value cuts all three equally. At d = 1,
// colour 1 gives 0.9, 0.75 and 0.5.
Factors FactorsFor(int colour, double d) {
    switch (colour) {
        case 1: return {1 - 0.1 * d, 1 - 0.25 * d, 1 - 0.5 * d};
        case 2: return {1, 1 - 0.5 * d, 1 - 0.5 * d};
        case 3: return {1 - 0.5 * d, 1, 1 - 0.5 * d};
        case 4: return {1, 1, 1 - 0.5 * d};
        default: return {1 - 0.5 * d, 1 - 0.5 * d, 1 - 0.5 * d};
    }
}

void FillTable(int colour, Table& table) {
    for (int level = 0; level < kLevelCount; ++level) {
        // Level 100 gives d = 1.0, which halves each channel whose factor is 1 - 0.5 * d.
        const double d = level * 0.01;
        const Factors f = FactorsFor(colour, d);
        GammaRamp& r = table[level];
        for (int i = 0; i < 256; ++i) {
            // 255 * 257 = 65535, so i * 257 spans the full 16-bit ramp range.
            const double s = i * 257;
            // No factor exceeds 1, so the product fits uint16_t; the cast truncates.
            r.red[i] = static_cast<uint16_t>(s * f.r);
            r.green[i] = static_cast<uint16_t>(s * f.g);
            r.blue[i] = static_cast<uint16_t>(s * f.b);
        }
    }
}

void SetSleepDim(AppState& app, bool on) {
    std::lock_guard<std::mutex> g(app.sleepLock);
    app.sleepDimActive = on;
}

// Copies the current colour's ramp for a level under colourLock.
GammaRamp CurrentColourRamp(AppState& app, int level) {
    std::lock_guard<std::mutex> g(app.colourLock);
    return app.tables->colour[ValidColour(app.colour)][ClampLevel(level)];
}

}  // namespace

const char* ColourDescription(int colour) {
    switch (colour) {
        case 1: return i18n::Tr("推荐色：根据昼夜节律，智能调节护眼色。");
        case 2: return i18n::Tr("红色：能促进褪黑素释放，有效助眠，适宜晚8点后使用。");
        case 3: return i18n::Tr("绿色：人眼感光细胞对绿光最敏感，适合白天使用，轻松不费眼。");
        case 4: return i18n::Tr("黄色：模拟防蓝光眼镜的效果，适合双眼对蓝光刺激很敏感的用户。");
        case 5: return i18n::Tr("黑色：深度降低亮度，无色差，适合追剧党、游戏党。");
        default: return "";
    }
}

const char* NightColoursText() { return i18n::Tr("开启夜间助眠下 无法使用该颜色"); }

const char* ColourOptionText(int colour, TintReach reach) {
    switch (reach) {
        case TintReach::None: return i18n::Tr("此桌面不允许Tavolen调节屏幕颜色，其他功能照常使用。");
        case TintReach::Approximate: return i18n::Tr("此桌面只能调节色温：护眼色为近似效果，不能调暗。");
        case TintReach::Exact: break;
    }
    // Where the tint is exact, the colour's own description is shown.
    return ColourDescription(colour);
}

void ComputeColourTable(AppState& app, int colour) {
    // Colours outside 1..5 are ignored and no table is touched.
    if (colour < 1 || colour > kColourCount) return;
    FillTable(colour, app.tables->colour[colour]);
}

void BuildColourTables(AppState& app, TableHalf half) {
    ColourTables& t = *app.tables;
    // This half builds colour 1 straight into the active table and marks it, leaving the
    // per-colour tables untouched.
    if (half == TableHalf::ActiveTable) {
        FillTable(1, t.active);
        t.activeColour = 1;
        return;
    }
    for (int c = 1; c <= kColourCount; ++c) ComputeColourTable(app, c);
}

// Returns a reference into the tables without taking colourLock.
const GammaRamp& ColourTableRamp(const AppState& app, int colour, int level) {
    return app.tables->colour[ValidColour(colour)][ClampLevel(level)];
}

GammaRamp ActiveTableRamp(AppState& app, int level) {
    std::lock_guard<std::mutex> g(app.colourLock);
    return app.tables->active[ClampLevel(level)];
}

void CopyColourTableToActive(AppState& app, int colour) {
    ColourTables& t = *app.tables;
    const int c = ValidColour(colour);
    // SelectColour sets activeColour to 0 first, so a user's choice always passes this check.
    if (t.activeColour == c) return;
    t.active = t.colour[c];
    t.activeColour = c;
}

void SaveColour(AppState& app) { Save(stored::kColour, app.colour); }

void SelectColour(AppState& app, int colour) {
    if (colour < 1 || colour > kColourCount) return;
    // The mode controller reads the tables while the user chooses.
    std::lock_guard<std::mutex> g(app.colourLock);
    if (colour == 1) ComputeColourTable(app, 1);
    app.tables->activeColour = 0;  // always copy on a user's choice
    CopyColourTableToActive(app, colour);
    // Both colours are set, stored and the controller woken while colourLock is still held.
    app.colour = colour;
    app.userColour = colour;
    SaveColour(app);
    WakeModeController(app);
}

int ScheduledLevel(int hour, int minute) {
    struct Row {
        int start, end, from, to;
    };
    static constexpr Row rows[] = {
        {0, 3, 100, 90}, {3, 7, 90, 40}, {7, 12, 40, 20}, {12, 18, 20, 40}, {18, 24, 40, 100},
    };
    for (const Row& r : rows) {
        if (hour >= r.start && hour < r.end) {
            // Interpolates linearly by minutes into the row, truncating: at 15:00 the 12..18 row
            // gives 20 + 180 * 20 / 360 = 30, and at 05:00 the 3..7 row gives 90 - 120 * 50 / 240
            // = 65.
            int level = r.from + ((hour - r.start) * 60 + minute) * (r.to - r.from) / ((r.end - r.start) * 60);
            return ClampLevel(level);
        }
    }
    // Reached only for an hour outside 0..23, which gives level 100.
    return ClampLevel(rows[0].from);
}

// The factor falls from 1 at 20:00 to about 0.8 by 23:59 and holds 0.8 from 0:00 to 4:59. It then
// rises from 0.85 at 5:00 to nearly 1 at 7:59. Between 8:00 and 19:59 the function returns false.
bool SleepAidFactor(int hour, int minute, double& factor) {
    if (hour >= 20 && hour <= 23) {
        const double t = (hour - 20) * 60 + minute;
        factor = 0.8 + (1 - 0.8) * (1 - t / 240);
        return true;
    }
    if (hour >= 0 && hour <= 4) {
        factor = 0.8;
        return true;
    }
    if (hour >= 5 && hour <= 7) {
        const double t = (hour - 4) * 60 + minute;
        factor = 1 - (1 - 0.8) * (1 - t / 240);
        return true;
    }
    return false;
}

int SecondsToNextRuleChange(const LocalTime& now, bool schedule, bool sleepAid) {
    if (!schedule && !sleepAid) return -1;
    struct Rules {
        int level;
        bool dimming;
        double factor;
    };
    auto at = [](int minuteOfDay) {
        Rules r{ScheduledLevel(minuteOfDay / 60, minuteOfDay % 60), false, 1.0};
        r.dimming = SleepAidFactor(minuteOfDay / 60, minuteOfDay % 60, r.factor);
        return r;
    };
    constexpr int kDay = 24 * 60;
    const int start = now.hour * 60 + now.minute;
    const Rules first = at(start);
    // Walks forward minute by minute for up to a full day, wrapping past midnight.
    for (int m = 1; m <= kDay; ++m) {
        const Rules r = at((start + m) % kDay);
        const bool changed = (schedule && r.level != first.level) ||
                             (sleepAid && (r.dimming != first.dimming || (r.dimming && r.factor != first.factor)));
        // Subtracts the seconds already passed: at 07:59:30 with the schedule on, level 37 turns
        // to 36 at 08:00, giving 60 - 30 = 30. A second of 60 would give 0, which is raised to 1.
        if (changed) return std::max(1, m * 60 - now.second);
    }
    // Every minute of the day gave the same rules.
    return -1;
}

int ApplyIntelligentSchedule(AppState& app, GammaRamp& ramp) {
    const LocalTime now = NowLocal();
    const int level = ScheduledLevel(now.hour, now.minute);
    // The incoming ramp is discarded; the ramp comes from the active table at the scheduled level,
    // and that level is what gets stored.
    ramp = ActiveTableRamp(app, level);
    Save(stored::kStrength, level);
    return 1;
}

bool ApplySleepAidDimming(AppState& app, GammaRamp& ramp) {
    const LocalTime now = NowLocal();
    double f = 1.0;
    // Outside the dimming hours the sleep-dim flag is cleared and the ramp is left unchanged.
    if (!SleepAidFactor(now.hour, now.minute, f)) {
        SetSleepDim(app, false);
        return false;
    }
    // Only green is scaled: a factor of 0.8 takes 65535 to 52428.
    for (int i = 0; i < 256; ++i) ramp.green[i] = static_cast<uint16_t>(ramp.green[i] * f);
    SetSleepDim(app, true);
    return true;
}

void ApplyStrength(const CoreContext& ctx) {
    AppState& app = ctx.app;
    const int level = app.strength;
    // A negative strength stores and loads nothing.
    if (level < 0) return;
    Save(stored::kStrength, level);
    GammaRamp ramp = CurrentColourRamp(app, level);
    bool adjusted = false;
    // Needs both the live flag and the stored mode. The scheduled level then replaces `level` in
    // the ramp and overwrites the strength just stored.
    if (app.intelligentMode && app.intelligenceStored) {
        ramp = ActiveTableRamp(app, level);
        ApplyIntelligentSchedule(app, ramp);
        adjusted = true;
    }
    // At strength 0 the sleep aid is skipped.
    if (app.sleepHelperOn && level != 0) {
        if (ApplySleepAidDimming(app, ramp)) adjusted = true;
    }
    // With rampReady false nothing is loaded. When nothing was adjusted, the active table's ramp
    // is loaded and the current-colour copy goes unused.
    if (app.rampReady) ctx.LoadRamp(adjusted ? ramp : ActiveTableRamp(app, level));
}

void ApplyStrengthStep(const CoreContext& ctx) {
    const int level = ctx.app.strength;
    // Unlike ApplyStrength, this stores nothing and ignores the schedule and rampReady.
    if (level == 0) return;
    GammaRamp ramp = CurrentColourRamp(ctx.app, level);
    bool dimmed = false;
    if (ctx.app.sleepHelperOn) dimmed = ApplySleepAidDimming(ctx.app, ramp);
    ctx.LoadRamp(dimmed ? ramp : ActiveTableRamp(ctx.app, level));
}

void ResetDisplayRamp(const CoreContext& ctx) { ctx.LoadRamp(platform::IdentityRamp()); }

void SetSleepAid(AppState& app, bool on) {
    // Cleared first, so ApplyStrength loads nothing until rampReady is set again.
    app.rampReady = false;
    SetSleepDim(app, on);
    app.sleepHelperOn = on;
    Save(stored::kSleepHelper, on ? 1 : 0);
    WakeModeController(app);  // its resynchronisation loads ramps again
}

void StoreIntelligence(AppState& app, bool intelligent) {
    app.intelligenceStored = intelligent;
    Save(stored::kIntelligence, intelligent ? 1 : 0);
}

void RefreshStoredState(AppState& app) {
    // The mode counts as intelligent only for a stored 1, while the sleep helper is on for any
    // nonzero value.
    app.intelligenceStored = Load(stored::kIntelligence) == 1;
    app.sleepHelperOn = Load(stored::kSleepHelper) != 0;
}
