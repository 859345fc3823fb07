/*
 * Runs the program: Main handles the help, version and install actions, then sets up the event
 * loop, the X display for gamma ramps and a single-instance lock, and hands over to StartUp.
 * StartUp wires the ramp output, the lost-connection restore, colour tables, stored values, the UI
 * dispatcher, the full-screen watcher, the usage tracker and the tray, starts the worker threads,
 * and runs the loop. The exit sequence returns the display to identity and quits the loop.
 */
#include "app/OrvexApp.h"

#include "app/AppState.h"
#include "app/Clock.h"
#include "app/ColourEngine.h"
#include "app/CommandLine.h"
#include "app/ConfigStore.h"
#include "app/Installer.h"
#include "app/ControlSurface.h"
#include "app/ModeController.h"
#include "eyecare/HealthFormat.h"
#include "eyecare/HealthTab.h"
#include "eyecare/TrayIcon.h"
#include "eyecare/UsageTracker.h"
#include "online/DetachedThread.h"
#include "online/Reports.h"
#include "online/UpdateCheck.h"
#include "platform/DesktopWatcher.h"
#include "platform/SessionLock.h"
#include "platform/EventLoop.h"
#include "platform/GammaDisplay.h"
#include "platform/RemoteMessage.h"
#include "platform/SingleInstance.h"
#include "platform/SystemLanguage.h"
#include "platform/XErrors.h"

#include <cstdio>
#include <cstdlib>
#include <pthread.h>

namespace {
// The tray menu's only command.
constexpr int kExitCommand = 40001;
}  // namespace

COrvexApp::COrvexApp() = default;
COrvexApp::~COrvexApp() = default;

int COrvexApp::Main(int argc, char** argv) {
    const CommandLine cl = ParseCommandLine(argc, argv);
    switch (cl.action) {
        case CommandLine::Action::Help:
            std::fputs(UsageText(), stdout);
            return 0;
        case CommandLine::Action::Version:
            std::puts("tavolen 3.1");
            return 0;
        case CommandLine::Action::Install:
            return InstallForUser() ? 0 : 1;
        case CommandLine::Action::Run:
            break;
    }

    // Signals must be blocked before any thread starts, so the loop comes first.
    loop_ = std::make_unique<platform::EventLoop>();
    // A loop that failed to set up ends the program before any display or thread exists.
    if (!loop_->Valid()) {
        std::fputs("tavolen: cannot set up the event loop\n", stderr);
        return 1;
    }

    const char* display = std::getenv("DISPLAY");
    displayName_ = display ? display : "";
    platform::InstallXErrorHandlers();
    gamma_ = std::make_unique<platform::GammaDisplay>(displayName_);
    if (!gamma_->Ok()) {
        std::fprintf(stderr, "tavolen: cannot open the X display \"%s\"; is an X session running?\n",
                     displayName_.c_str());
        return 1;
    }

    InstallClockFromEnvironment();
    App().systemLanguageId = platform::SystemLanguageId();

    platform::SingleInstance instance;
    if (!instance.Acquire()) {
        // Hand over to the running instance and leave without creating anything.
        if (const uint32_t window = platform::FindRunningInstance())
            platform::SendRemoteMessage(window, platform::WM_SECOND_INSTANCE, 0, 0);
        return 0;
    }

    return StartUp(cl.logonStart);
}

void COrvexApp::ReadStoredValues() {
    AppState& app = App();
    // Each value by itself; a missing one leaves 0.
    const int intelligence = LoadConfigValue("Intelligence", 0);
    (void)LoadConfigValue("AutoRun", 0);
    app.strength = LoadConfigValue("pos", 0);
    (void)LoadConfigValue("WindowHiding", 0);
    (void)LoadConfigValue("sleephelper", 0);
    fatigueReminder_ = LoadConfigValue("pilaotixing", 0);
    app.intelligentMode = (intelligence != 0);
}

void COrvexApp::StartUsageTick() {
    // Killing the old timer first keeps repeated calls from running two ticks.
    if (usageTimer_) loop_->KillTimer(usageTimer_);
    usageTimer_ = loop_->AddTimer(1000, [this] { tracker_->UsageTick(); });
}

namespace {

// Starts a named, detached worker thread.
void StartNamed(const char* name, void (*body)()) {
    // Each worker gets a thread name before its body runs, so the names show in system tools.
    StartDetached([name, body] {
        pthread_setname_np(pthread_self(), name);
        body();
    });
}

}  // namespace

void COrvexApp::StartWorkers() {
    StartNamed("tv-stepper", StrengthStepperThread);
    StartNamed("tv-mode", ModeControllerThread);
    StartUpdateCheck();
}

int COrvexApp::StartUp(bool /*logonStart*/) {
    AppState& app = App();
    platform::GammaDisplay* gamma = gamma_.get();
    SetRampOutput([gamma](const GammaRamp& ramp) { gamma->Load(ramp); });
    const std::string displayName = displayName_;
    // The display name is copied into the hook, so the hook can restore the identity ramp on that
    // display and flush the config without touching this object.
    platform::AddConnectionLostHook([displayName] {
        platform::RestoreIdentityOn(displayName);
        FlushConfig();
    });

    ResetDisplayRamp();
    {
        std::lock_guard<std::mutex> g(app.colourLock);
        app.colour = 1;
        app.userColour = 1;
    }
    // Only the active table is built here, with colour 1; the colour tables are built later,
    // before the stored colour is read.
    BuildColourTables(TableHalf::ActiveTable);
    StartInstallReport();
    ReadStoredValues();

    platform::EventLoop* loop = loop_.get();
    SetUiDispatcher([loop](std::function<void()> work) { loop->Post(std::move(work)); });
    desktop_ = std::make_unique<platform::DesktopWatcher>(displayName_);
    platform::DesktopWatcher* desktop = desktop_.get();
    if (desktop->Ok()) {
        // The full-screen state is compared before and after processing, so the controller wakes
        // only when it changes.
        loop_->WatchFd(desktop->EventFd(), [desktop] {
            const bool before = desktop->IsForegroundFullScreen();
            desktop->ProcessEvents();
            if (desktop->IsForegroundFullScreen() != before) WakeModeController();
        });
        SetFullScreenQuery([desktop] { return desktop->IsForegroundFullScreen(); });
    }
    sessionLock_ = std::make_unique<platform::SessionLock>();
    platform::SessionLock* lock = sessionLock_.get();
    tracker_ = std::make_unique<UsageTracker>(
        UsageTracker::Inputs{TickCountMs, [desktop] { return desktop->Ok() ? desktop->IdleMs() : 0u; },
                             [lock] { return lock->IsDesktopLocked(); }},
        UsageTracker::Effects{StartActivityReport,
                              [](const std::string& label) {
                                  PostToSurface([label](IControlSurface& s) {
                                      s.SetText(UiWindow::Settings, "txt_riqi", label);
                                  });
                              },
                              [] { /* the reminder popup arrives with the windows */ },
                              RefreshHealthTab});
    // The usage tick runs only when the stored reminder value is exactly 1.
    if (fatigueReminder_ == 1) StartUsageTick();

    tray_ = std::make_unique<TrayIcon>(*loop_, displayName_);
    TrayIcon::Callbacks trayCallbacks;
    trayCallbacks.menuCommand = [this](int id) {
        if (id == kExitCommand) ExitSequence();
    };
    tray_->Add(std::move(trayCallbacks));

    BuildColourTables(TableHalf::ColourTables);
    {
        std::lock_guard<std::mutex> g(app.colourLock);
        // The stored colour falls back to the colour already set, 1.
        app.colour = LoadConfigValue("hycolor", app.colour);
        app.userColour = app.colour;
    }
    // The stored strength is applied before the workers start reading it.
    ApplyStrength();
    StartWorkers();
    app.dateLabel = MakeDateLabel(NowTime());
    app.fatigueSeconds = 0.0;

    loop_->WatchFd(gamma_->EventFd(), [gamma] { gamma->ProcessEvents(); });
    // A signal runs the same exit sequence as the tray's exit command.
    loop_->SetSignalHandler([this](int) { ExitSequence(); });
    return loop_->Run();
}

void COrvexApp::ExitSequence() {
    // Both the tray command and a signal can call this; the flag makes the second call do nothing.
    if (exiting_) return;
    exiting_ = true;
    // Ramp output is detached before sealing, so a worker's later ramp cannot replace the identity
    // ramp.
    SetRampOutput(nullptr);
    if (gamma_) gamma_->SealWithIdentity();
    if (tray_) tray_->Remove();
    if (loop_) loop_->Quit(0);
}
