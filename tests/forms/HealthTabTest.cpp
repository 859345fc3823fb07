// The health page's images of each fatigue level.
#include "forms/HealthTab.h"

#include <gtest/gtest.h>

TEST(HealthTab, FatigueLevelsPickTheirImages) {
    EXPECT_STREQ(FatigueImagesOf(FatigueLevel::Fatigued).face, "Setting\\dqzt05.png");
    EXPECT_STREQ(FatigueImagesOf(FatigueLevel::Rested).optionSelected, "Setting\\4-1.png");
}
