#include "platform/linux/ColourTemperature.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {
namespace {

constexpr int kEntries = (kNeutralTemperature - kLowestTemperature) / kTemperatureStep + 1;

struct Rgb {
    double r, g, b;
};

// The CIE 1931 colour matching functions as sums of piecewise Gaussians
// (Wyman, Sloan and Shirley's fit), close enough to the tabled functions for
// a white point and short enough to compute here.
double Lobe(double nm, double mean, double below, double above) {
    const double t = (nm - mean) / (nm < mean ? below : above);
    return std::exp(-0.5 * t * t);
}

// Linear sRGB of a black body at `kelvin` (Planck's law over 380..780 nm).
Rgb BlackBody(double kelvin) {
    double x = 0, y = 0, z = 0;
    for (double nm = 380; nm <= 780; nm += 1) {
        const double radiance = 1.0 / (std::pow(nm, 5) * (std::exp(1.4388e7 / (nm * kelvin)) - 1.0));
        x += radiance * (1.056 * Lobe(nm, 599.8, 37.9, 31.0) + 0.362 * Lobe(nm, 442.0, 16.0, 26.7) -
                         0.065 * Lobe(nm, 501.1, 20.4, 26.2));
        y += radiance * (0.821 * Lobe(nm, 568.8, 46.9, 40.5) + 0.286 * Lobe(nm, 530.9, 16.3, 31.1));
        z += radiance * (1.217 * Lobe(nm, 437.0, 11.8, 36.0) + 0.681 * Lobe(nm, 459.0, 26.0, 13.8));
    }
    return {std::max(0.0, 3.2406 * x - 1.5372 * y - 0.4986 * z), std::max(0.0, -0.9689 * x + 1.8758 * y + 0.0415 * z),
            std::max(0.0, 0.0557 * x - 0.2040 * y + 1.0570 * z)};
}

Rgb ScaledToLargest(Rgb c) {
    const double top = std::max({c.r, c.g, c.b});
    if (top <= 0) return {1, 1, 1};
    return {c.r / top, c.g / top, c.b / top};
}

// White points relative to the neutral temperature's (so that it is exactly
// white), then raised to 1/2.2: a ramp scales the encoded signal, not the
// light, and this is the multiplier a ramp needs to show that white.
const std::array<Rgb, kEntries>& WhitePoints() {
    static const std::array<Rgb, kEntries> table = [] {
        std::array<Rgb, kEntries> t {};
        const Rgb neutral = BlackBody(kNeutralTemperature);
        for (int i = 0; i < kEntries; ++i) {
            const Rgb c = BlackBody(kLowestTemperature + i * kTemperatureStep);
            const Rgb w = ScaledToLargest({c.r / neutral.r, c.g / neutral.g, c.b / neutral.b});
            t[i] = {std::pow(w.r, 1 / 2.2), std::pow(w.g, 1 / 2.2), std::pow(w.b, 1 / 2.2)};
        }
        return t;
    }();
    return table;
}

}  // namespace

int NearestColourTemperature(const GammaRamp& ramp) {
    const Rgb white = ScaledToLargest({double(ramp.red[255]), double(ramp.green[255]), double(ramp.blue[255])});
    int best = kEntries - 1;
    double bestDistance = INFINITY;
    const auto& points = WhitePoints();
    for (int i = 0; i < kEntries; ++i) {
        const Rgb& p = points[i];
        const double d = (p.r - white.r) * (p.r - white.r) + (p.g - white.g) * (p.g - white.g) +
                         (p.b - white.b) * (p.b - white.b);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return kLowestTemperature + best * kTemperatureStep;
}

}  // namespace platform
