#pragma once
// The settings window's side of the eye-exercise player: its tab pages, the
// section texts, the play/pause button, the countdown, the animation and the
// player's tick timer. The one place that writes these controls.
#include "app/ControlSurface.h"
#include "app/ExerciseView.h"

// The settings window's timer that drives ExercisePlayer::ExerciseTick.
inline constexpr int kExerciseTimer = 1001;

void ShowExercise(const ExerciseView& v, IControlSurface& s);
