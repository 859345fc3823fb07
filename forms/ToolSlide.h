#pragma once
// The docked tool window's slide as a state machine, so that the UI loop can
// drive it from a timer: each call is told where the window is and whether
// the pointer is over it, and answers where to move it and how long to wait
// before the next call.
//
//   phase  | while                          | does                       | then waits
//   Out    | left > screen - 200            | moves 8 pixels left        | 5 ms
//   Hover  | the pointer is over the widget | nothing                    | 100 ms
//   In     | left < screen - 8              | moves (screen - left) / 20 | 5 ms
//          |   (the step fixed on entering) |   pixels right             |
//   Dock   | once                           | moves to screen - 12       | done
//
// A phase whose condition no longer holds passes on to the next within the
// same call, as the old sleeping loop did. A window closer than 20 pixels to
// the edge on entering In would get a step of 0: it docks at once.
class ToolSlide {
public:
    static constexpr int kWidth = 200;
    static constexpr int kDockedStrip = 12;

    struct Step {
        bool move = false;
        int x = 0;        // the window's new left edge when `move`
        int waitMs = 0;   // before the next call; 0 when done
        bool done = false;
    };

    // Starts over from the Out phase.
    void Start();
    Step Next(int left, bool pointerInside, int screenWidth);

private:
    enum class Phase { Out, Hover, In };
    Phase phase_ = Phase::Out;
    int step_ = 0;
};
