#pragma once
// The user actions reported to the statistics server, named exactly as the
// server expects them ("ture" included).

inline constexpr const char* kEventMainProtect = "main_protect";
inline constexpr const char* kEventMainHealth = "main_health";
inline constexpr const char* kEventMainAbout = "main_about";
inline constexpr const char* kEventHealthExercise = "health_ybjc";
inline constexpr const char* kEventHealthStartExercise = "health_ksybjc";
inline constexpr const char* kEventRemindExercise = "remind_ybjc";
inline constexpr const char* kEventProtectColour1 = "protect_color_1";
inline constexpr const char* kEventProtectColour2 = "protect_color_2";
inline constexpr const char* kEventProtectColour3 = "protect_color_3";
inline constexpr const char* kEventProtectColour4 = "protect_color_4";
inline constexpr const char* kEventProtectColour5 = "protect_color_5";
inline constexpr const char* kEventProtectNightTrue = "protect_night_true";
inline constexpr const char* kEventProtectNightFalse = "protect_night_false";
inline constexpr const char* kEventProtectFilterFree = "protect_filter_free";
inline constexpr const char* kEventProtectFilterStop = "protect_filter_stop";
inline constexpr const char* kEventSettingStartupTrue = "setting_startup_true";
inline constexpr const char* kEventSettingStartupFalse = "setting_startup_false";
inline constexpr const char* kEventSettingTiredUseTrue = "setting_tireduse_ture";
inline constexpr const char* kEventSettingTiredUseFalse = "setting_tireduse_false";
inline constexpr const char* kEventSettingHideToolTrue = "setting_ycfc_true";
inline constexpr const char* kEventSettingHideToolFalse = "setting_ycfc_false";

// The event for choosing protection colour 1..5, nullptr outside that range.
// The server's numbering swaps red and yellow: colour 2 (red) is reported as
// "protect_color_4" and colour 4 (yellow) as "protect_color_2".
constexpr const char* ColourEventName(int colour) {
    switch (colour) {
    case 1: return kEventProtectColour1;
    case 2: return kEventProtectColour4;
    case 3: return kEventProtectColour3;
    case 4: return kEventProtectColour2;
    case 5: return kEventProtectColour5;
    default: return nullptr;
    }
}
