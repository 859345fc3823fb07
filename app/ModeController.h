#pragma once
// The protection mode controller and the strength stepper. User-interface
// handlers only set AppState flags (intelligentMode, protectionPaused,
// modeApplied, stepActive); these two loops present the change: a
// presentation record for the forms, stored values, the display ramp, and a
// gradual glide of the strength.
#include "app/Presentation.h"

struct AppState;
struct CoreContext;

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class ModeController {
public:
    struct Hooks {
        std::function<void(int ms)> sleep;          // default: real sleep
        std::function<bool()> isForegroundFullScreen;  // default: never
        std::function<void(const char*)> sendEvent;  // default: the context's statistics report
        // Whether this pass resynchronises; default: every 11th pass.
        std::function<bool()> resyncDue;
        // Receives what is to be shown, at most one record per pass (and one
        // per step of a glide); default: nowhere.
        Presenter present;
    };

    // `ctx` outlives the controller.
    explicit ModeController(const CoreContext& ctx, Hooks hooks = {});

    // One pass of the loop: a pending presentation, the full-screen watcher,
    // the resynchronisation on every 11th pass. The caller sleeps 50 ms.
    void Pass();
    void PresentPaused();
    void PresentManual();
    void PresentIntelligent();
    void Resynchronise();

    // The endless thread body. It sleeps until a request wakes it
    // (RequestModePresentation, WakeModeController) or the next
    // resynchronisation is due: 0.55 s after a request, as when it came round
    // every 0.55 s; otherwise at NextResyncDelay().
    [[noreturn]] void Run();

    // After a resynchronisation, when the next is due: at the next minute
    // where the scheduled level or the sleep-aid factor in use changes, at
    // the latest after kReassertPeriod; 0.55 s when the last one left work
    // for the next (a stored strength the slider shows at the next, ramps or
    // a table it readied but did not load).
    std::chrono::milliseconds NextResyncDelay() const;

    static constexpr std::chrono::milliseconds kResyncPeriod{550};
    // Another client's gamma change (xgamma, a crashed colour tool, a VT
    // switch) comes with no RandR event, so nothing tells that our ramp is
    // gone: an unchanged ramp is loaded again at this pace, slow enough that
    // the program at rest hardly ever wakes for it.
    static constexpr std::chrono::milliseconds kReassertPeriod{30000};
    // Past a minute's start, so that the wall clock read then is in it.
    static constexpr std::chrono::milliseconds kPastTheMinute{50};

private:
    void ShowToolWindowIfWanted();
    void ShowSlider(int value);
    // Collects a part of this pass's record; Flush hands the record on.
    void Show(const Presentation& part);
    void Flush();

    const CoreContext& ctx_;
    Hooks hooks_;
    Presentation pending_;
    int k_ = 0;
    // What the full-screen watcher last asked of the tool window, so that it
    // posts (and repaints) only on a change: -1 unknown, 0 hidden, 1 shown.
    int lastToolShown_ = -1;
    // What the last resynchronisation put on the controls. Every control
    // change that does not come from the resynchronisation also changes the
    // strength, the colour or the dimming, or runs a presentation (which
    // forgets this), so an equal look means the controls already show it and
    // the UI thread need not wake for it.
    struct ResyncLook {
        int slider;  // -1 while paused (the slider is left alone)
        bool dimming;
        int colour;  // the user's colour, 0 while dimming or out of range
        bool operator==(const ResyncLook&) const = default;
    };
    std::optional<ResyncLook> lastResyncLook_;
    // The last resynchronisation left work for the next: it stored a
    // strength other than the one it showed, found the ramps not ready (it
    // readies them, the next loads them), or saw a new look (the table it
    // makes current is loaded by the next).
    bool followUp_ = false;
};

// Asks for a new presentation (clears modeApplied) and wakes the controller.
void RequestModePresentation(AppState& app);
// The mode button rule of both windows: paused resumes in intelligent mode,
// intelligent pauses, manual goes intelligent; then a presentation is
// requested. Returns true when it resumed from pause.
bool CycleProtectionMode(AppState& app);
// Wakes the controller to look at the flags again (tool window wanted or not,
// full-screen window in front or not).
void WakeModeController(AppState& app);

// Thread bodies started at start-up; never return.
[[noreturn]] void ModeControllerThread(const CoreContext& ctx, ModeController::Hooks hooks);
[[noreturn]] void StrengthStepperThread(const CoreContext& ctx, Presenter present);

// One step of the stepper while a button is held (the thread calls it, then
// sleeps 30 ms). `sleep` is called for the 15 ms pause after a move; each
// move is presented (slider and badge) through `present`.
void StrengthStep(const CoreContext& ctx, const std::function<void(int)>& sleep, const Presenter& present);
// Press-and-hold requests from the tool window; they wake the stepper, which
// otherwise sleeps without waking while no button is held.
void SetStepActive(AppState& app, int active, int direction);
void StopStepping(AppState& app);

// The text "%d%%" of a strength.
std::string StrengthText(int strength);
// What the settings and tool windows say of a mode, in the interface language.
const char* ModeText(ProtectionLook look);
