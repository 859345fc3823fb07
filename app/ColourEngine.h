#pragma once
// The screen colour engine: one table of 101 ramps (strength 0..100) per
// protection colour, computed once, plus a copy of the table in use (the
// active table). Applying a level is a table look-up, at most one channel
// scaling and one load into the display.
#include "platform/GammaRamp.h"

#include <functional>

using platform::GammaRamp;

constexpr int kColourCount = 5;
constexpr int kLevelCount = 101;

// Description texts of colours 1..5 in the interface language; empty for
// anything else.
const char* ColourDescription(int colour);
// What the description's place says while the sleep aid refuses colours.
const char* NightColoursText();

// Where ramps go; the program installs the display, tests a recorder.
void SetRampOutput(std::function<void(const GammaRamp&)> output);
void LoadRamp(const GammaRamp& ramp);

// Fills colour `colour`'s table (1..5).
void ComputeColourTable(int colour);
// The start-up table work, in its two halves.
enum class TableHalf { ActiveTable, ColourTables };
void BuildColourTables(TableHalf half);
// Read-only views (level clamped to 0..100, an unknown colour reads colour 1).
const GammaRamp& ColourTableRamp(int colour, int level);
const GammaRamp& ActiveTableRamp(int level);
// Copies a colour table into the active table (no lock, as with SelectColour).
void CopyColourTableToActive(int colour);

void SelectColour(int colour);
void SaveColour();
void ApplyStrength();
void ApplyStrengthStep();
// Writes the scheduled level's ramp into `ramp` and stores "pos"; returns 1.
int ApplyIntelligentSchedule(GammaRamp& ramp);
// Scales the green channel by the time-of-day factor; true when dimming.
bool ApplySleepAidDimming(GammaRamp& ramp);
void ResetDisplayRamp();
void SetSleepAid(bool on);

// The pure rules behind the time-of-day modes.
int ScheduledLevel(int hour, int minute);
// The sleep-aid factor for a local time; false outside the dimming hours.
bool SleepAidFactor(int hour, int minute, double& factor);
