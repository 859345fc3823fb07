#pragma once
// The colour temperature whose white matches a ramp's white, for desktops
// that take a temperature instead of a ramp (KDE's night light).
#include "platform/GammaRamp.h"

namespace platform {

constexpr int kLowestTemperature = 1000;
// The temperature that leaves the screen's colours as they are.
constexpr int kNeutralTemperature = 6500;
constexpr int kTemperatureStep = 100;

// The ramp's white point (its last entry per channel, scaled so that the
// largest channel is 1) against the white points of black bodies from
// kLowestTemperature to kNeutralTemperature in kTemperatureStep steps: the
// nearest by Euclidean distance. Brightness does not count, so a dimmed
// neutral ramp gives kNeutralTemperature.
int NearestColourTemperature(const GammaRamp& ramp);

}  // namespace platform
