#pragma once
// What the eye-exercise player wants the user to see, as state: which page
// of the routine shows, the section's texts, whether the routine plays or
// stands paused, the countdown and which animation of the section runs. It
// names no control, skin or image; the settings window maps it onto its
// controls in one place. A part a record leaves empty stays as it is.
#include <functional>
#include <optional>
#include <string>

enum class ExercisePage { Player, End };

struct ExerciseView {
    struct Texts {
        int section = 1;
        std::string title;        // in the interface language
        std::string instruction;  // likewise
    };
    // Which animation of a section: its opening (the first four seconds) or
    // the movement itself.
    struct Animation {
        int section = 1;
        bool opening = false;
    };

    // The page slid in; set last of all, after the rest of the record.
    std::optional<ExercisePage> page;
    // Whether the player's clock (its 100 ms tick) runs.
    std::optional<bool> ticking;
    std::optional<Texts> texts;
    // Whether the current animation moves on or stands still.
    std::optional<bool> animationRuns;
    // The play/pause button: paused shows the play symbol, playing the pause symbol.
    std::optional<bool> paused;
    // The seconds left in the section, two digits ("40" ... "00").
    std::optional<std::string> countdown;
    std::optional<Animation> animation;
};

// Where records go: the settings window maps them, tests keep them.
using ExercisePresenter = std::function<void(const ExerciseView&)>;
