/*
 * Runs the protection mode controller and the strength stepper as two looping threads that turn
 * AppState flags set elsewhere into presentation records, stored values and display ramps.
 * Handlers only set flags and call RequestModePresentation or SetStepActive, and each of these
 * wakes its loop through a mutex-guarded flag and a condition variable. Each controller pass
 * presents the mode once while modeApplied is false, watches the full-screen state and
 * resynchronises when the resync hook says so. Parts of a pass's record collect through Show and
 * leave through a single Flush. The stepper moves the strength one point per step while a button
 * is held and asks the controller to present the result.
 */
#include "app/ModeController.h"

#include "app/AppState.h"
#include "app/ColourEngine.h"
#include "app/StoredValues.h"
#include "app/CoreContext.h"
#include "i18n/Translate.h"
#include "online/EventNames.h"
#include "platform/DebugLog.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

void RealSleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

std::string StrengthText(int strength) { return std::to_string(strength) + "%"; }

void WakeModeController(AppState& app) {
    {
        // The flag is set under the lock that Run checks it under before waiting, so a wake that
        // arrives between a pass and the wait is not lost; the notify follows the unlock.
        std::lock_guard<std::mutex> g(app.modeWakeLock);
        app.modeWakePending = true;
    }
    app.modeWake.notify_all();
}

void RequestModePresentation(AppState& app) {
    // Clearing modeApplied is what makes the next Pass present the mode again, and it also ends a
    // glide in PresentIntelligent at its next step.
    app.modeApplied = false;
    WakeModeController(app);
}

// Worked cases: paused (manual or intelligent) resumes into intelligent mode and returns true;
// intelligent and running pauses and returns false; manual and running goes intelligent and
// returns false.
bool CycleProtectionMode(AppState& app) {
    const bool resumed = app.protectionPaused;
    if (resumed) {
        app.intelligentMode = true;  // resuming always enters intelligent mode
        app.protectionPaused = false;
    } else if (app.intelligentMode) {
        app.protectionPaused = true;
    } else {
        app.intelligentMode = true;
        app.protectionPaused = false;
    }
    RequestModePresentation(app);
    return resumed;
}

const char* ModeText(ProtectionLook look) {
    switch (look) {
        case ProtectionLook::Paused: return i18n::Tr("已暂停护眼");
        case ProtectionLook::Manual: return i18n::Tr("手动护眼中");
        case ProtectionLook::Intelligent: break;
    }
    return i18n::Tr("智能护眼中");
}

ModeController::ModeController(const CoreContext& ctx, Hooks hooks) : ctx_(ctx), hooks_(std::move(hooks)) {
    // The default counts passes: Pass increments k_ and zeroes it after a resync. Run replaces
    // this hook with a deadline test.
    if (!hooks_.resyncDue) hooks_.resyncDue = [this] { return k_ > 10; };
    if (!hooks_.sleep) hooks_.sleep = RealSleep;
    if (!hooks_.isForegroundFullScreen) hooks_.isForegroundFullScreen = [] { return false; };
    if (!hooks_.sendEvent) hooks_.sendEvent = [this](const char* name) { ctx_.SendEvent(name); };
}

void ModeController::Show(const Presentation& part) { pending_.Merge(part); }

void ModeController::Flush() {
    // An empty record is never handed on, so a quiet pass does not wake the UI thread; after
    // handing on, the record starts empty again.
    if (pending_.Empty()) return;
    if (hooks_.present) hooks_.present(pending_);
    pending_ = Presentation();
}

namespace {

Presentation Announcement(ProtectionLook look, std::string strengthText = {}) {
    Presentation p;
    p.mode = Presentation::Mode{look, ModeText(look), std::move(strengthText)};
    return p;
}

}  // namespace

void ModeController::PresentPaused() {
    AppState& app = ctx_.app;
    app.modeApplied = true;
    StoreIntelligence(app, false);
    app.strength = 0;
    ResetDisplayRamp(ctx_);
    Presentation p = Announcement(ProtectionLook::Paused);
    p.buttons = ProtectionLook::Paused;
    p.slider = 0;
    p.restartModeTextTimer = true;
    Show(p);
}

void ModeController::PresentManual() {
    AppState& app = ctx_.app;
    app.modeApplied = true;
    const std::string text = StrengthText(app.strength);
    Presentation badge;
    badge.strengthBadge = text;
    Show(badge);
    // A manual strength of 0 counts as paused: the badge and paused buttons show, protectionPaused
    // is set, and clearing modeApplied again makes the next pass run PresentPaused, which
    // announces the pause.
    if (app.strength == 0) {
        Presentation paused;
        paused.buttons = ProtectionLook::Paused;
        Show(paused);
        ResetDisplayRamp(ctx_);
        app.protectionPaused = true;
        RequestModePresentation(app);  // the paused presentation follows at once
        return;
    }
    StoreIntelligence(app, false);
    ApplyStrength(ctx_);
    Presentation p = Announcement(ProtectionLook::Manual, text);
    p.buttons = ProtectionLook::Manual;
    p.restartModeTextTimer = true;
    Show(p);
}

void ModeController::PresentIntelligent() {
    AppState& app = ctx_.app;
    app.modeApplied = true;
    Presentation p = Announcement(ProtectionLook::Intelligent);
    p.buttons = ProtectionLook::Intelligent;
    Show(p);

    // The ramp written into scratch is not used afterwards; the glide target is the stored
    // strength, with the current strength as the fallback.
    GammaRamp scratch;
    ApplyIntelligentSchedule(app, scratch);
    const int target = Load(stored::kStrength, app.strength);
    int at = app.strength;
    if (at == target) ShowSlider(target);
    // Worked example: strength 30 and target 33 give three steps, 31, 32 and 33, each shown on the
    // slider, flushed, applied and followed by an 8 ms sleep. A target equal to the start only
    // shows the slider.
    while (at != target) {
        const int next = at + (at < target ? 1 : -1);
        // A strength or mode chosen meanwhile (slider, stepper, command) ends
        // the glide: that choice holds and asks for its own presentation.
        if (!app.modeApplied || !app.strength.compare_exchange_strong(at, next)) return;
        at = next;
        ShowSlider(at);
        Flush();  // every step of the glide shows
        ApplyStrengthStep(ctx_);
        hooks_.sleep(8);
    }
    // A presentation requested during the last step skips storing intelligence and the final timer
    // restart.
    if (!app.modeApplied) return;
    StoreIntelligence(app, true);
    Presentation last;
    last.restartModeTextTimer = true;
    Show(last);
}

void ModeController::ShowSlider(int value) {
    Presentation p;
    p.slider = value;
    Show(p);
}

void ModeController::Resynchronise() {
    AppState& app = ctx_.app;
    RefreshStoredState(app);
    // Ramps not ready yet are loaded from the next one on.
    followUp_ = !app.rampReady;
    // While paused, the stored strength is neither loaded nor applied. If the stored value still
    // differs after ApplyStrength, the slider shown now lags, so a follow-up is asked for.
    if (!app.protectionPaused) {
        app.strength = Load(stored::kStrength, app.strength);
        ApplyStrength(ctx_);
        if (Load(stored::kStrength, app.strength) != app.strength) followUp_ = true;
    }
    bool dimming;
    {
        std::lock_guard<std::mutex> g(app.sleepLock);
        dimming = app.sleepDimActive;
    }
    int userColour;
    {
        std::lock_guard<std::mutex> g(app.colourLock);
        userColour = app.userColour;
    }
    // Worked look: paused with colour 3 gives {-1, false, 3}; dimming gives colour 0 whatever the
    // user chose; a colour outside 1..kColourCount also gives 0.
    const bool colourKnown = userColour >= 1 && userColour <= kColourCount;
    const ResyncLook look{app.protectionPaused ? -1 : app.strength.load(), dimming,
                          !dimming && colourKnown ? userColour : 0};
    const bool post = lastResyncLook_ != look;
    lastResyncLook_ = look;
    // The ramp was built before the table below was made current.
    if (post) followUp_ = true;
    if (post) {
        Presentation p;
        if (look.slider >= 0) p.slider = look.slider;
        p.colours = dimming ? ColourOptionsState{false, 0, NightColoursText()}
                            : ColourOptionsState{true, look.colour,
                                                 ColourOptionText(look.colour, ctx_.services.tintReach)};
        Show(p);
    }
    // While dimming, colour table 1 becomes active regardless of the user's colour.
    if (dimming) {
        {
            std::lock_guard<std::mutex> g(app.sleepLock);
            platform::DebugOutput((std::to_string(app.sleepDimActive ? 1 : 0) + "\r\n").c_str());
        }
        {
            std::lock_guard<std::mutex> g(app.colourLock);
            CopyColourTableToActive(app, 1);
            app.colour = 1;
        }
        app.rampReady = true;
        return;
    }
    {
        std::lock_guard<std::mutex> g(app.colourLock);
        const int c = app.userColour;
        // An out-of-range user colour leaves the active table and colour as they were.
        if (c >= 1 && c <= kColourCount) {
            CopyColourTableToActive(app, c);
            app.colour = c;
        }
    }
    app.rampReady = true;
}

void ModeController::ShowToolWindowIfWanted() {
    AppState& app = ctx_.app;
    if (!app.toolWindowEnabled) {
        lastToolShown_ = -1;  // someone else owns the window's visibility now
        return;
    }
    // A full-screen window in front gives 0 (hide). The record is posted only when this differs
    // from the last value.
    const int shown = hooks_.isForegroundFullScreen() ? 0 : 1;
    if (shown == lastToolShown_) return;
    lastToolShown_ = shown;
    Presentation p;
    p.toolWindowShown = shown == 1;
    Show(p);
}

void ModeController::Pass() {
    AppState& app = ctx_.app;
    if (!app.modeApplied) {
        // Forgetting the last look makes the next resynchronisation post its controls again over
        // whatever this presentation shows.
        lastResyncLook_.reset();
        const bool intelligent = app.intelligentMode;
        const bool paused = app.protectionPaused;
        // Paused in intelligent mode also sends the filter-stop event before presenting the pause;
        // paused in manual mode presents it without the event.
        if (intelligent && paused) {
            hooks_.sendEvent(kEventProtectFilterStop);
            PresentPaused();
        } else if (paused) {
            PresentPaused();
        } else if (!intelligent) {
            PresentManual();
        } else {
            PresentIntelligent();
        }
    }
    ShowToolWindowIfWanted();
    if (hooks_.resyncDue()) {
        Resynchronise();
        k_ = 0;
    }
    ++k_;
    Flush();  // one record per pass: the UI thread wakes once for it
}

std::chrono::milliseconds ModeController::NextResyncDelay() const {
    const AppState& app = ctx_.app;
    // Worked example: 12 s to the next rule change gives min(30 s, 12.05 s) = 12050 ms; a negative
    // result, with no change ahead, gives the 30 s reassert period.
    if (followUp_) return kResyncPeriod;
    const bool active = !app.protectionPaused;
    const int seconds = SecondsToNextRuleChange(NowLocal(), active && app.intelligentMode && app.intelligenceStored,
                                                active && app.sleepHelperOn);
    if (seconds < 0) return kReassertPeriod;
    return std::min<std::chrono::milliseconds>(kReassertPeriod, std::chrono::seconds(seconds) + kPastTheMinute);
}

void ModeController::Run() {
    using Clock = std::chrono::steady_clock;
    // The first resynchronisation readies the ramps, soon after the start.
    Clock::time_point nextResync = Clock::now() + kResyncPeriod;
    bool resynced = false;
    // The hook records in resynced whether this pass resynchronised, so the deadline moves only
    // after an actual resync. The captured locals live as long as the endless loop.
    hooks_.resyncDue = [&] { return resynced = Clock::now() >= nextResync; };
    bool requested = false;
    for (;;) {
        Pass();
        const Clock::time_point now = Clock::now();
        if (resynced) nextResync = now + NextResyncDelay();
        // A request changed something the resynchronisation follows up.
        if (requested) nextResync = std::min(nextResync, now + kResyncPeriod);
        AppState& app = ctx_.app;
        std::unique_lock<std::mutex> lock(app.modeWakeLock);
        // A request that came while the pass ran is not lost: it left the flag set.
        requested = app.modeWake.wait_until(lock, nextResync, [&] { return app.modeWakePending; });
        // The flag is cleared under the lock, so a request that sets it after this point wakes the
        // next wait.
        app.modeWakePending = false;
    }
}

// The stepper sleeps on stepWake while no button is held, so at rest it
// never wakes.
void SetStepActive(AppState& app, int active, int direction) {
    {
        std::lock_guard<std::mutex> g(app.stepLock);
        app.stepDirection = direction;
        app.stepActive = active;
    }
    app.stepWake.notify_all();
}

void StopStepping(AppState& app) {
    std::lock_guard<std::mutex> g(app.stepLock);
    // Only an active value of 1 is cleared; any other value stays until SetStepActive changes it.
    if (app.stepActive == 1) app.stepActive = 0;
}

void StrengthStep(const CoreContext& ctx, const std::function<void(int)>& sleep, const Presenter& present) {
    AppState& app = ctx.app;
    if (app.stepActive != 1) return;
    // Direction 0 raises by one, 1 lowers by one, and any other value does not move.
    const int step = app.stepDirection == 0 ? 1 : app.stepDirection == 1 ? -1 : 0;
    const int next = app.strength + step;
    // Worked: strength 0 lowering gives -1, so nothing moves and protection pauses; strength 100
    // raising gives 101, so nothing moves and it does not pause. In every case a presentation is
    // requested and the strength applied.
    if (step != 0 && next >= 0 && next <= 100) {
        app.strength = next;
        Presentation p;
        p.slider = next;
        p.strengthBadge = StrengthText(next);
        if (present) present(p);
        sleep(15);
    } else if (step < 0) {
        app.protectionPaused = true;
    }
    RequestModePresentation(app);
    ApplyStrength(ctx);
}

void ModeControllerThread(const CoreContext& ctx, ModeController::Hooks hooks) {
    ModeController controller(ctx, std::move(hooks));
    controller.Run();
}

void StrengthStepperThread(const CoreContext& ctx, Presenter present) {
    AppState& app = ctx.app;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(app.stepLock);
            // The wait returns only while stepActive is 1; once the button is released, the thread
            // blocks here until the next press.
            app.stepWake.wait(lock, [&] { return app.stepActive == 1; });
        }
        StrengthStep(ctx, RealSleep, present);
        // With the 15 ms pause after a move, this gives about one point per 45 ms while a button
        // is held.
        RealSleep(30);
    }
}
