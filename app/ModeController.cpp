#include "app/ModeController.h"

#include "app/AppState.h"
#include "app/ColourEngine.h"
#include "app/ConfigStore.h"
#include "app/ControlSurface.h"
#include "i18n/Translate.h"
#include "online/EventNames.h"
#include "online/Reports.h"
#include "platform/DebugLog.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int kModeTextTimer = 2000;
constexpr int kModeTextMs = 3000;
constexpr uint32_t kModeTextColourActive = 0xFF4FB6AB;
constexpr uint32_t kModeTextColourPaused = 0xFF2C2C2C;
constexpr const char* kColourOptions[] = {"opt_yanse1", "opt_yanse2", "opt_yanse3", "opt_yanse4", "opt_yanse5"};

void RealSleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::mutex& QueryLock() {
    static std::mutex m;
    return m;
}

std::shared_ptr<std::function<bool()>>& FullScreenQuery() {
    static std::shared_ptr<std::function<bool()>> q;
    return q;
}

bool AskFullScreen() {
    std::shared_ptr<std::function<bool()>> q;
    {
        std::lock_guard<std::mutex> g(QueryLock());
        q = FullScreenQuery();
    }
    return q && (*q)();
}

// The settings window's part of a presentation.
struct SettingsLook {
    const char* modeStrip;
    uint32_t textColour;
    const char* text;
    const char* buttonImage;
    std::string buttonText;
};

void PostSettingsLook(SettingsLook look) {
    PostToSurface([look = std::move(look)](IControlSurface& s) {
        s.SetBkImage(UiWindow::Settings, "txt_mode1", look.modeStrip);
        s.SetTextColor(UiWindow::Settings, "txt_mode", look.textColour);
        s.SetText(UiWindow::Settings, "txt_mode", look.text);
        s.SetNormalImage(UiWindow::Settings, "btn_mode", look.buttonImage);
        s.SetText(UiWindow::Settings, "btn_mode", look.buttonText);
        s.SetTrayToolTip(look.buttonText.empty() ? std::string(look.text) : look.text + (" " + look.buttonText));
    });
}

void PostModeText(const char* text) {
    PostToSurface([text](IControlSurface& s) {
        s.SetText(UiWindow::Tool, "ModeText", text);
        s.SetVisible(UiWindow::Tool, "ModeText", true);
    });
}

void PostSlider(int value) {
    PostToSurface([value](IControlSurface& s) { s.SetSliderValue(UiWindow::Settings, "slider1", value); });
}

void PostRestartModeTextTimer() {
    PostToSurface([](IControlSurface& s) { s.RestartTimer(UiWindow::Tool, kModeTextTimer, kModeTextMs); });
}

}  // namespace

std::string StrengthText(int strength) { return std::to_string(strength) + "%"; }

void SetFullScreenQuery(std::function<bool()> query) {
    std::lock_guard<std::mutex> g(QueryLock());
    if (query)
        FullScreenQuery() = std::make_shared<std::function<bool()>>(std::move(query));
    else
        FullScreenQuery().reset();
}

namespace {

std::mutex& WakeLock() {
    static std::mutex m;
    return m;
}

std::condition_variable& WakeCondition() {
    static std::condition_variable cv;
    return cv;
}

bool& WakePending() {
    static bool pending = false;
    return pending;
}

constexpr auto kResyncPeriod = std::chrono::milliseconds(550);

}  // namespace

void WakeModeController() {
    {
        std::lock_guard<std::mutex> g(WakeLock());
        WakePending() = true;
    }
    WakeCondition().notify_all();
}

void RequestModePresentation() {
    App().modeApplied = false;
    WakeModeController();
}

bool CycleProtectionMode() {
    AppState& app = App();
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
    RequestModePresentation();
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

ModeController::ModeController(Hooks hooks) : hooks_(std::move(hooks)) {
    if (!hooks_.resyncDue) hooks_.resyncDue = [this] { return k_ > 10; };
    if (!hooks_.sleep) hooks_.sleep = RealSleep;
    if (!hooks_.isForegroundFullScreen) hooks_.isForegroundFullScreen = AskFullScreen;
    if (!hooks_.sendEvent) hooks_.sendEvent = SendEvent;
}

void ModeController::PresentPaused() {
    AppState& app = App();
    app.modeApplied = true;
    PostToSurface([](IControlSurface& s) {
        s.SetNormalImage(UiWindow::Tool, "ButtonT3", "tool\\ButtonT32.png");
        s.SetVisible(UiWindow::Tool, "ButtonT4", false);
    });
    SaveConfigValue("Intelligence", 0);
    app.strength = 0;
    PostSlider(0);
    ResetDisplayRamp();
    const char* text = ModeText(ProtectionLook::Paused);
    PostModeText(text);
    PostSettingsLook({"setting\\hybk2.png", kModeTextColourPaused, text, "setting\\LOGO08zt.png", ""});
    PostRestartModeTextTimer();
}

void ModeController::PresentManual() {
    AppState& app = App();
    app.modeApplied = true;
    const std::string text = StrengthText(app.strength);
    PostToSurface([text](IControlSurface& s) {
        s.SetText(UiWindow::Tool, "ButtonT4", text);
        s.SetVisible(UiWindow::Tool, "ButtonT4", true);
    });
    if (app.strength == 0) {
        PostToSurface([](IControlSurface& s) {
            s.SetNormalImage(UiWindow::Tool, "ButtonT3", "tool\\ButtonT32.png");
            s.SetVisible(UiWindow::Tool, "ButtonT4", false);
        });
        ResetDisplayRamp();
        app.protectionPaused = true;
        RequestModePresentation();  // the paused presentation follows at once
        return;
    }
    PostToSurface([](IControlSurface& s) {
        s.SetNormalImage(UiWindow::Tool, "ButtonT3", "tool\\ButtonT31.png");
        s.SetVisible(UiWindow::Tool, "ButtonT4", true);
    });
    SaveConfigValue("Intelligence", 0);
    ApplyStrength();
    const char* modeText = ModeText(ProtectionLook::Manual);
    PostModeText(modeText);
    PostSettingsLook({"setting\\hybk1.png", kModeTextColourActive, modeText, "setting\\LOGO_08_1.png", text});
    PostRestartModeTextTimer();
}

void ModeController::PresentIntelligent() {
    AppState& app = App();
    app.modeApplied = true;
    PostToSurface([](IControlSurface& s) {
        s.SetVisible(UiWindow::Tool, "ButtonT4", false);
        s.SetNormalImage(UiWindow::Tool, "ButtonT3", "tool\\ButtonT30.png");
    });
    const char* text = ModeText(ProtectionLook::Intelligent);
    PostModeText(text);
    PostSettingsLook({"setting\\hybk1.png", kModeTextColourActive, text, "setting\\LOGO_08.png", ""});

    GammaRamp scratch;
    ApplyIntelligentSchedule(scratch);
    const int target = LoadConfigValue("pos", app.strength);
    if (app.strength == target) PostSlider(target);
    SurfaceBatch* batch = CurrentSurfaceBatch();
    while (app.strength < target) {
        app.strength = app.strength + 1;
        PostSlider(app.strength);
        if (batch) batch->Flush();  // every step of the glide shows
        ApplyStrengthStep();
        hooks_.sleep(8);
    }
    while (app.strength > target) {
        app.strength = app.strength - 1;
        PostSlider(app.strength);
        if (batch) batch->Flush();
        ApplyStrengthStep();
        hooks_.sleep(8);
    }
    SaveConfigValue("Intelligence", 1);
    PostRestartModeTextTimer();
}

void ModeController::Resynchronise() {
    AppState& app = App();
    if (!app.protectionPaused) {
        app.strength = LoadConfigValue("pos", app.strength);
        ApplyStrength();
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
    const bool colourKnown = userColour >= 1 && userColour <= kColourCount;
    const ResyncLook look{app.protectionPaused ? -1 : app.strength.load(), dimming,
                          !dimming && colourKnown ? userColour : 0};
    const bool post = lastResyncLook_ != look;
    lastResyncLook_ = look;
    if (post && look.slider >= 0) PostSlider(look.slider);
    if (dimming) {
        if (post)
            PostToSurface([](IControlSurface& s) {
                for (const char* opt : kColourOptions) s.SetEnabled(UiWindow::Settings, opt, false);
                s.SetText(UiWindow::Settings, "txt_yanse", NightColoursText());
            });
        {
            std::lock_guard<std::mutex> g(app.sleepLock);
            platform::DebugOutput((std::to_string(app.sleepDimActive ? 1 : 0) + "\r\n").c_str());
        }
        CopyColourTableToActive(1);
        {
            std::lock_guard<std::mutex> g(app.colourLock);
            app.colour = 1;
        }
        if (post)
            PostToSurface([](IControlSurface& s) {
                for (const char* opt : kColourOptions) s.SetSelected(UiWindow::Settings, opt, false);
            });
        app.rampReady = true;
        return;
    }
    if (post)
        PostToSurface([](IControlSurface& s) {
            for (const char* opt : kColourOptions) s.SetEnabled(UiWindow::Settings, opt, true);
        });
    if (post && colourKnown)
        PostToSurface([c = userColour](IControlSurface& s) {
            s.SetSelected(UiWindow::Settings, kColourOptions[c - 1], true);
            s.SetText(UiWindow::Settings, "txt_yanse", ColourDescription(c));
            if (c == 1) s.SetDisabledImage(UiWindow::Settings, kColourOptions[0], "");
        });
    {
        std::lock_guard<std::mutex> g(app.colourLock);
        const int c = app.userColour;
        if (c >= 1 && c <= kColourCount) {
            CopyColourTableToActive(c);
            app.colour = c;
        }
    }
    app.rampReady = true;
}

void ModeController::ShowToolWindowIfWanted() {
    AppState& app = App();
    if (!app.toolWindowEnabled) {
        lastToolShown_ = -1;  // someone else owns the window's visibility now
        return;
    }
    const int shown = hooks_.isForegroundFullScreen() ? 0 : 1;
    if (shown == lastToolShown_) return;
    lastToolShown_ = shown;
    PostToSurface([shown](IControlSurface& s) { s.ShowWindow(UiWindow::Tool, shown == 1); });
}

void ModeController::Pass() {
    SurfaceBatch batch;
    AppState& app = App();
    if (!app.modeApplied) {
        lastResyncLook_.reset();
        const bool intelligent = app.intelligentMode;
        const bool paused = app.protectionPaused;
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
}

void ModeController::Run() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextResync = Clock::now() + kResyncPeriod;
    hooks_.resyncDue = [&] {
        if (Clock::now() < nextResync) return false;
        nextResync = Clock::now() + kResyncPeriod;
        return true;
    };
    for (;;) {
        Pass();
        std::unique_lock<std::mutex> lock(WakeLock());
        // A request that came while the pass ran is not lost: it left the flag set.
        WakeCondition().wait_until(lock, nextResync, [] { return WakePending(); });
        WakePending() = false;
    }
}

// The stepper sleeps on this condition while no button is held, so at rest it
// never wakes.
namespace {

std::mutex& StepLock() {
    static std::mutex m;
    return m;
}

std::condition_variable& StepWake() {
    static std::condition_variable cv;
    return cv;
}

}  // namespace

void SetStepActive(int active, int direction) {
    AppState& app = App();
    {
        std::lock_guard<std::mutex> g(StepLock());
        app.stepDirection = direction;
        app.stepActive = active;
    }
    StepWake().notify_all();
}

void StopStepping() {
    AppState& app = App();
    std::lock_guard<std::mutex> g(StepLock());
    if (app.stepActive == 1) app.stepActive = 0;
}

void StrengthStep(const std::function<void(int)>& sleep) {
    AppState& app = App();
    if (app.stepActive != 1) return;
    if (app.stepDirection == 0) {
        if (app.strength < 100) {
            app.strength = app.strength + 1;
            const int v = app.strength;
            PostToSurface([v](IControlSurface& s) {
                s.SetSliderValue(UiWindow::Settings, "slider1", v);
                s.SetText(UiWindow::Tool, "ButtonT4", StrengthText(v));
            });
            sleep(15);
        }
    } else if (app.stepDirection == 1) {
        if (app.strength > 0) {
            app.strength = app.strength - 1;
            const int v = app.strength;
            PostToSurface([v](IControlSurface& s) {
                s.SetSliderValue(UiWindow::Settings, "slider1", v);
                s.SetText(UiWindow::Tool, "ButtonT4", StrengthText(v));
            });
            sleep(15);
        } else {
            app.protectionPaused = true;
        }
    }
    RequestModePresentation();
    ApplyStrength();
}

void ModeControllerThread() {
    ModeController controller;
    controller.Run();
}

void StrengthStepperThread() {
    AppState& app = App();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(StepLock());
            StepWake().wait(lock, [&] { return app.stepActive == 1; });
        }
        StrengthStep(RealSleep);
        RealSleep(30);
    }
}
