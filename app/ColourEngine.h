#pragma once
// The screen colour engine: one table of 101 ramps (strength 0..100) per
// protection colour, computed once, plus a copy of the table in use (the
// active table), all kept in the AppState. Applying a level is a table
// look-up, at most one channel scaling and one load into the display.
#include "app/Clock.h"
#include "app/ColourTables.h"
#include "app/TintReach.h"
#include "platform/GammaRamp.h"

using platform::GammaRamp;

struct AppState;
struct CoreContext;

// Description texts of colours 1..5 in the interface language; empty for
// anything else.
const char* ColourDescription(int colour);
// What the description's place says while the sleep aid refuses colours.
const char* NightColoursText();
// What the description's place says: the colour's description where the
// tint is exact, else what this desktop allows.
const char* ColourOptionText(int colour, TintReach reach);

// Fills colour `colour`'s table (1..5).
void ComputeColourTable(AppState& app, int colour);
// The start-up table work, in its two halves.
enum class TableHalf { ActiveTable, ColourTables };
void BuildColourTables(AppState& app, TableHalf half);
// Read-only views (level clamped to 0..100, an unknown colour reads colour 1).
const GammaRamp& ColourTableRamp(const AppState& app, int colour, int level);
// The active table's ramp, copied under the colour lock (threads switch the
// table while others build ramps from it).
GammaRamp ActiveTableRamp(AppState& app, int level);
// Copies a colour table into the active table; the caller holds the colour lock.
void CopyColourTableToActive(AppState& app, int colour);

// The user's colour: the active table now, the display at the mode
// controller's next pass (it is woken).
void SelectColour(AppState& app, int colour);
void SaveColour(AppState& app);
// Build the strength's ramp and load it into the context's ramp output.
void ApplyStrength(const CoreContext& ctx);
void ApplyStrengthStep(const CoreContext& ctx);
// Writes the scheduled level's ramp into `ramp` and stores "pos"; returns 1.
int ApplyIntelligentSchedule(AppState& app, GammaRamp& ramp);
// Scales the green channel by the time-of-day factor; true when dimming.
bool ApplySleepAidDimming(AppState& app, GammaRamp& ramp);
void ResetDisplayRamp(const CoreContext& ctx);
void SetSleepAid(AppState& app, bool on);
// Stores the chosen mode (intelligent or manual) and keeps it in `app`.
void StoreIntelligence(AppState& app, bool intelligent);
// Takes the stored mode and sleep aid from the settings again (another
// process may have changed them).
void RefreshStoredState(AppState& app);

// The pure rules behind the time-of-day modes.
int ScheduledLevel(int hour, int minute);
// The sleep-aid factor for a local time; false outside the dimming hours.
bool SleepAidFactor(int hour, int minute, double& factor);
// Seconds from `now` to the next minute at which the scheduled level (with
// `schedule`) or the sleep-aid factor (with `sleepAid`) differs from now's;
// -1 when neither is asked or nothing changes within a day.
int SecondsToNextRuleChange(const LocalTime& now, bool schedule, bool sleepAid);
