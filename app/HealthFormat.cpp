/*
 * Formats the health-page numbers. Rounding sends halves away from zero. Durations and the fatigue
 * countdown are shifted 30 s back, the date label is localized, and fatigue falls into three
 * bands.
 */
#include "app/HealthFormat.h"
#include "app/Clock.h"

#include "i18n/Translate.h"

#include <cmath>
#include <cstdio>

std::string FormatRounded(double value, int decimals) {
    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // std::round rounds halves away from zero; the scaled value is formatted
    // exactly, so printf has nothing left to round.
    const double r = std::round(value * scale) / scale;
    char buf[64];
    // Turning −0.0 into 0.0 keeps, for example, −0.004 at two decimals from printing "-0.00".
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r == 0 ? 0.0 : r);
    return buf;
}

std::string FormatDuration(double seconds) {
    double d = seconds - 30;
    // Anything under 30 s becomes 0.1 s, which prints as "0" minutes.
    if (d < 0) d = 0.1;
    // For example, 2700 s gives d = 2670, and 44.5 minutes rounds to "45".
    if (d < 3600) return i18n::TrFormat("%s分钟", FormatRounded(d / 60, 0).c_str());
    if (d < 86400) return i18n::TrFormat("%s小时", FormatRounded(d / 3600, 1).c_str());
    return std::string();
}

std::string FormatFatigueCountdown(double seconds) {
    double a = seconds - 30;
    if (a < 0) a = 0.1;
    // For example, 1830 s gives a = 1800, so 60 − 30 shows "30". Past an hour the result goes
    // negative.
    return i18n::TrFormat("距离疲劳还剩%s分钟", FormatRounded(60 - a / 60, 0).c_str());
}

std::string MakeDateLabel(std::time_t t) {
    std::tm tm {};
    if (!LocalCalendar(t, tm)) return std::string();
    char buf[128];
    if (std::strftime(buf, sizeof buf, "%m-%d", &tm) == 0) return std::string();
    return i18n::TrFormat("%s统计", buf);
}

FatigueLevel FatigueLevelOf(double fatigueSeconds) {
    // Below 1800 s the level is Rested, below 3600 s Tiring, and from 3600 s on Fatigued.
    if (fatigueSeconds < 1800) return FatigueLevel::Rested;
    if (fatigueSeconds < 3600) return FatigueLevel::Tiring;
    return FatigueLevel::Fatigued;
}
