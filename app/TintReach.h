#pragma once
// How far the screen's tint reaches on this desktop: the whole ramp, only a
// colour temperature near its white point, or nothing at all.
enum class TintReach { Exact, Approximate, None };
