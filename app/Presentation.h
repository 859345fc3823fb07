#pragma once
// What the mode controller, the strength stepper and the strength slider
// want the user to see, as state: the protection mode with its texts, the
// strength, the colour options and whether the tool window shows. It names
// no control, skin or image; each form maps a record onto its own controls
// in one place. A part a record leaves empty stays as it is on screen.
#include <functional>
#include <optional>
#include <string>

enum class ProtectionLook { Paused, Manual, Intelligent };

struct ColourOptionsState {
    bool enabled = true;  // false while the night sleep aid refuses colours
    int chosen = 0;       // the user's colour 1..5, 0 when none is shown as chosen
    std::string text;     // the chosen colour's description, or why none can be chosen
};

struct Presentation {
    // The mode as it is announced: the tool window's mode text, the settings
    // window's mode strip, text and button, the tray tooltip.
    struct Mode {
        ProtectionLook look = ProtectionLook::Intelligent;
        std::string text;          // "智能护眼中", ... in the interface language
        std::string strengthText;  // "40%" in manual mode, else empty
    };
    std::optional<Mode> mode;
    // The tool window's mode button, and with it whether the strength badge shows.
    std::optional<ProtectionLook> buttons;
    // The text of the tool window's strength badge.
    std::optional<std::string> strengthBadge;
    // The settings window's strength slider.
    std::optional<int> slider;
    std::optional<ColourOptionsState> colours;
    std::optional<bool> toolWindowShown;
    // The announcement of `mode` stays on the tool window for its full time
    // counted from here: the last word of a presentation.
    bool restartModeTextTimer = false;

    bool Empty() const {
        return !mode && !buttons && !strengthBadge && !slider && !colours && !toolWindowShown &&
               !restartModeTextTimer;
    }
    // Takes over every part `later` sets.
    void Merge(const Presentation& later);
};

// Where records go: the composition root posts them to the UI thread and
// lets each form map them; tests keep them.
using Presenter = std::function<void(const Presentation&)>;
