#pragma once
// Texts and fatigue levels of the health page, computed from the usage
// tracker's counters. The texts are in the interface language; their
// formats are named here in the source language.
#include <ctime>
#include <string>

// Today's use and fatigued use: "%.f分钟" below an hour, "%.1f小时" below a
// day, empty beyond; every duration shown is 30 s less than the counter.
std::string FormatDuration(double seconds);
// "距离疲劳还剩%.f分钟" of 60 − (x − 30) / 60 for x = min(fatigue, 3600).
std::string FormatFatigueCountdown(double seconds);
// Local month and day as "%m-%d统计"; empty if the time cannot be converted.
std::string MakeDateLabel(std::time_t t);

// printf's "%.Nf" with an exact half rounded away from zero (glibc would
// round 0.5 to "0").
std::string FormatRounded(double value, int decimals);

enum class FatigueLevel { Rested, Tiring, Fatigued };
FatigueLevel FatigueLevelOf(double fatigueSeconds);
