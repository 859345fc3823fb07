#pragma once
// Shows the usage tracker's counters on the health page: the countdown,
// today's use, fatigued use, and the fatigue face on the page and on the
// health tab option.
#include "app/HealthFormat.h"

struct CoreContext;

void RefreshHealthTab(const CoreContext& ctx);

// The fatigue face and the health tab option's images of a fatigue level.
struct FatigueImages {
    const char* face;            // lbl_xiaonian background
    const char* optionNormal;    // optJiankang normal image
    const char* optionSelected;  // optJiankang selected image
};
FatigueImages FatigueImagesOf(FatigueLevel level);
