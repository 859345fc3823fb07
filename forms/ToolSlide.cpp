/*
 * Advances the slide one timer tick per call to Next. phase_ and step_ carry the state between
 * calls, and Start resets both.
 */
#include "forms/ToolSlide.h"

namespace {

constexpr int kOutStep = 8;
constexpr int kMoveMs = 5;
constexpr int kHoverMs = 100;

}  // namespace

void ToolSlide::Start() {
    phase_ = Phase::Out;
    step_ = 0;
}

ToolSlide::Step ToolSlide::Next(int left, bool pointerInside, int screenWidth) {
    if (phase_ == Phase::Out) {
        if (left > screenWidth - kWidth) return {true, left - kOutStep, kMoveMs, false};
        phase_ = Phase::Hover;
    }
    if (phase_ == Phase::Hover) {
        if (pointerInside) return {false, 0, kHoverMs, false};
        phase_ = Phase::In;
        // E.g. screen 1920, left 1720: step (1920 - 1720) / 20 = 10 pixels.
        step_ = (screenWidth - left) / 20;
    }
    if (step_ > 0 && left < screenWidth - 8) return {true, left + step_, kMoveMs, false};
    Start();
    // Resets to Out, so the next slide starts fresh.
    return {true, screenWidth - kDockedStrip, 0, true};
}
