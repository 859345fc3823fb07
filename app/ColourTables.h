#pragma once
// The colour engine's ramps: one table of 101 ramps (strength 0..100) per
// protection colour and a copy of the table in use (the active table),
// about 900 KiB. AppState owns one set; the colour engine fills and reads it.
#include "platform/GammaRamp.h"

#include <array>
#include <atomic>

constexpr int kColourCount = 5;
constexpr int kLevelCount = 101;

struct ColourTables {
    using Table = std::array<platform::GammaRamp, kLevelCount>;
    Table colour[kColourCount + 1];  // index 0 unused
    Table active;
    // Which colour's ramps the active table holds, so that the twice-a-second
    // colour restore does not copy 150 KiB that are already there.
    std::atomic<int> activeColour{0};
};
