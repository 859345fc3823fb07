#include "root/OrvexApp.h"

#include "app/AppState.h"
#include "app/Clock.h"
#include "app/ColourEngine.h"
#include "root/CommandLine.h"
#include "app/ConfigStore.h"
#include "app/StoredValues.h"
#include "root/Installer.h"
#include "app/InterfaceLanguage.h"
#include "app/Project.h"
#include "forms/BooleanForm.h"
#include "forms/ControlPlace.h"
#include "forms/MainForm.h"
#include "forms/TextDump.h"
#include "forms/FormsLook.h"
#include "forms/WindowSurface.h"
#include "forms/PiLaoForm.h"
#include "forms/SettingForm.h"
#include "online/TipsFeed.h"
#include "online/Utf8.h"
#include "online/WebAddress.h"
#include "platform/AudioPlayer.h"
#include "platform/NativeWindow.h"
#include "platform/WindowSystem.h"
#include "resources/Resources.h"
#include "uilib/controls/OptionUI.h"
#include "uilib/core/MessageDialog.h"
#include "uilib/core/PopupMenuWindow.h"
#include "uilib/render/FontWarmUp.h"
#include "uilib/core/TooltipWindow.h"
#include "uilib/core/UiTranslate.h"
#include "online/UpdateCheck.h"
#include "uilib/skin/SkinSource.h"
#include "app/ControlSurface.h"
#include "app/ModeController.h"
#include "app/HealthFormat.h"
#include "forms/HealthTab.h"
#include "forms/TrayIcon.h"
#include "app/UsageTracker.h"
#include "online/DetachedThread.h"
#include "online/Reports.h"
#include "online/UpdateCheck.h"
#include "platform/DebugLog.h"
#include "platform/DesktopState.h"
#include "platform/EventLoop.h"
#include "platform/Paths.h"
#include "platform/GammaOutput.h"
#include "platform/Platform.h"
#include "platform/ControlSocket.h"
#include "platform/SettingsWatch.h"
#include "platform/SingleInstance.h"
#include "platform/SystemLanguage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#ifndef _WIN32
#include <pthread.h>
#endif
#include <thread>

namespace {
// The tray menu's only command.
constexpr int kExitCommand = 40001;
// How long a second start waits for the running instance to publish its
// window (it may still be starting) or to free the lock (it may be ending).
constexpr std::chrono::seconds kHandOverWait{5};
constexpr std::chrono::milliseconds kHandOverRetry{50};

// The lock cannot be taken safely: running anyway could put two instances
// on one display.
int RefuseToStart(const platform::SingleInstance& instance) {
    std::fprintf(stderr, "tavolen: cannot make sure that only one Tavolen runs: %s\n", instance.Why().c_str());
    return 1;
}

UiLib::CUiString CUiStringOf(const std::string& utf8) { return UiLib::CUiString::FromUtf8(utf8); }

// The windows' titles, which also name them to `where`.
constexpr const char16_t* kSettingsTitle = u"Tavolen设置窗";
constexpr const char16_t* kBubbleTitle = u"Tavolen气泡窗口";
constexpr const char16_t* kReminderTitle = u"Tavolen疲劳提醒";
constexpr const char16_t* kToolTitle = u"Tavolen工具窗";
}  // namespace

COrvexApp::COrvexApp() { ctx_.services.reports = &reports_; }

// Each form shows its part of a presentation, on the UI thread: one wake-up per record.
Presenter COrvexApp::FormsPresenter() {
    return [this](const Presentation& p) { ctx_.PostToSurface([p](IControlSurface& s) { ShowOnForms(p, s); }); };
}
COrvexApp::~COrvexApp() = default;

int COrvexApp::Main(int argc, char** argv) {
    const CommandLine cl = ParseCommandLine(argc, argv);
    switch (cl.action) {
        case CommandLine::Action::Help:
            std::fputs(UsageText(), stdout);
            return 0;
        case CommandLine::Action::Version:
            std::printf("tavolen %s\n", kTavolenVersion);
            return 0;
        case CommandLine::Action::Install:
            return InstallForUser() ? 0 : 1;
        case CommandLine::Action::BadUsage:
            std::fprintf(stderr, "tavolen: %s\n%s", cl.error.c_str(), UsageSynopsis());
            return 2;
        case CommandLine::Action::Control:
            // --show without a running Tavolen starts one, as a plain start would.
            if (const int code = Command(cl.request); code >= 0) return code;
            return StartInstance(CommandLine());
        case CommandLine::Action::Run:
            break;
    }
    return StartInstance(cl);
}

int COrvexApp::StartInstance(const CommandLine& cl) {
    // Signals must be blocked before any thread starts, so the loop comes first.
    loop_ = std::make_unique<platform::EventLoop>();
    if (!loop_->Valid()) {
        std::fputs("tavolen: cannot set up the event loop\n", stderr);
        return 1;
    }

    std::string why;
    platform_ = platform::Platform::Open(*loop_, why);
    if (!platform_) {
        std::fprintf(stderr, "tavolen: %s\n", why.c_str());
        return 1;
    }

    InstallClockFromEnvironment();
    app_.systemLanguageId = platform::SystemLanguageId();

    instance_ = std::make_unique<platform::SingleInstance>();
    switch (instance_->Acquire()) {
        case platform::SingleInstance::Result::Refused:
            return RefuseToStart(*instance_);
        case platform::SingleInstance::Result::HeldByAnother:
            // Hand over to the running instance and leave without creating anything.
            if (const int code = HandOver(); code >= 0) return code;
            break;
        case platform::SingleInstance::Result::Acquired:
            break;
    }
    if (const auto& stale = instance_->StaleRecord())
        std::fprintf(stderr,
                     "tavolen: the hand-over record in %s (window 0x%x on display \"%s\") is stale, its Tavolen "
                     "is gone; starting anew\n",
                     platform::InstanceLockPath().c_str(), stale->window, stale->display.c_str());

    // This process shows the windows: their fonts can begin loading now.
    UiLib::LoadFontConfigurationSoon();
    const int code = StartUp(cl);
    control_.reset();
    instance_->Withdraw();
    return code;
}

int COrvexApp::Command(const ControlRequest& request) {
    // The instance may still be starting (the lock held, its socket not yet
    // there) or be ending (the lock comes free): both settle quickly.
    const auto deadline = std::chrono::steady_clock::now() + kHandOverWait;
    platform::SingleInstance probe;
    for (;;) {
        switch (probe.Acquire()) {
            case platform::SingleInstance::Result::Refused:
                return RefuseToStart(probe);
            case platform::SingleInstance::Result::Acquired:
                // The probe lets the lock go; the start takes it again.
                if (request.kind == ControlRequest::Kind::Show) return -1;
                if (request.kind == ControlRequest::Kind::Status)
                    std::fputs("tavolen: Tavolen is not running\n", stderr);
                else
                    std::fprintf(stderr, "tavolen: Tavolen is not running; nothing to %s\n",
                                 FormatControlRequest(request).c_str());
                return 3;
            case platform::SingleInstance::Result::HeldByAnother:
                break;
        }
        std::string reply;
        switch (platform::SendControlRequest(platform::ControlSocketPath(), FormatControlRequest(request), reply,
                                             static_cast<int>(std::chrono::milliseconds(kHandOverWait).count()))) {
            case platform::ControlResult::Answered: {
                const bool ok = reply.rfind("ok", 0) == 0;
                const size_t text = reply.find(' ');
                if (text != std::string::npos)
                    std::fprintf(ok ? stdout : stderr, ok ? "%s\n" : "tavolen: %s\n", reply.c_str() + text + 1);
                return ok ? 0 : 1;
            }
            case platform::ControlResult::NoAnswer:
                std::fprintf(stderr, "tavolen: the running Tavolen did not answer\n");
                return 1;
            case platform::ControlResult::NotRunning:
                break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "tavolen: another Tavolen holds %s, but it takes no commands\n",
                         platform::InstanceLockPath().c_str());
            return 1;
        }
        std::this_thread::sleep_for(kHandOverRetry);
    }
}

std::string COrvexApp::Obey(const std::string& line) {
    if (platform::DebugEnabled())
        if (const std::optional<WhereRequest> where = ParseWhereRequest(line)) return Where(*where);
    const std::optional<ControlRequest> request = ParseControlRequest(line);
    if (!request || !settings_) return ErrorReply("unknown command: " + line);
    AppState& app = app_;
    using Kind = ControlRequest::Kind;
    const bool paused = app.protectionPaused;
    Kind kind = request->kind;
    if (kind == Kind::Toggle) kind = paused ? Kind::Resume : Kind::Pause;
    switch (kind) {
        case Kind::Pause:
            if (paused) return OkReply("already paused");
            // In intelligent mode the mode button pauses; in manual mode the
            // slider pulled to 0 does.
            if (app.intelligentMode)
                CycleProtectionMode(app);
            else
                settings_->ChooseStrength(0);
            return OkReply("paused");
        case Kind::Resume:
            if (!paused) return OkReply("not paused");
            CycleProtectionMode(app);
            return OkReply("resumed in intelligent mode");
        case Kind::Intelligent:
            if (app.intelligentMode && !paused) return OkReply("already in intelligent mode");
            CycleProtectionMode(app);
            return OkReply("intelligent mode");
        case Kind::Strength:
            settings_->ChooseStrength(request->value);
            return OkReply(request->value == 0 ? "paused" : "manual mode at " + std::to_string(request->value));
        case Kind::Colour:
            if (!settings_->ChooseColour(request->value))
                return ErrorReply("the night sleep aid is on: colours cannot be chosen now");
            return OkReply("colour " + std::to_string(request->value));
        case Kind::Show:
            settings_->BringUp();
            return OkReply();
        case Kind::Quit:
            // After the reply has gone out.
            loop_->Post([this] { ExitSequence(); });
            return OkReply();
        case Kind::Status:
        case Kind::Toggle:
            break;
    }
    ProtectionStatus status;
    status.mode = paused ? ProtectionStatus::Mode::Paused
                         : app.intelligentMode ? ProtectionStatus::Mode::Intelligent : ProtectionStatus::Mode::Manual;
    status.strength = app.strength;
    {
        std::lock_guard<std::mutex> g(app.colourLock);
        status.colour = app.userColour;
    }
    status.sleepAid = app.SleepDimActive();
    if (tracker_) tracker_->Settle();
    status.continuousUseMinutes = static_cast<int>(app.fatigueSeconds / 60);
    return OkReply(FormatStatus(status, request->json));
}

OrvexForm* COrvexApp::FormTitled(const std::string& titleUtf8) const {
    const std::pair<const char16_t*, OrvexForm*> forms[] = {
        {kSettingsTitle, settings_.get()},
        {kBubbleTitle, bubble_.get()},
        {kReminderTitle, reminder_.get()},
        {kToolTitle, tool_.get()},
    };
    for (const auto& [title, form] : forms)
        if (form && UiLib::CUiString(title).ToUtf8() == titleUtf8) return form;
    return nullptr;
}

std::string COrvexApp::Where(const WhereRequest& where) {
    OrvexForm* form = FormTitled(where.window);
    if (!form) return ErrorReply("no window " + where.window);
    platform::Rect r;
    switch (FindControlPlace(*form, where.control, r)) {
        case ControlPlace::Unknown:
            return ErrorReply("no control " + where.control + " in " + where.window);
        case ControlPlace::Hidden:
            return ErrorReply(where.control + " is not shown");
        case ControlPlace::Shown:
            break;
    }
    return OkReply(std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.Width()) + " " +
                   std::to_string(r.Height()));
}

int COrvexApp::HandOver() {
    // The running instance's settings window comes up on its own display.
    // It may still be starting (no record yet) or be ending (the lock comes
    // free and this start goes on as the instance): both settle quickly.
    const auto deadline = std::chrono::steady_clock::now() + kHandOverWait;
    for (;;) {
        if (const auto record = instance_->FindRunningInstance();
            record && platform_->SendToWindow(record->window, record->display, platform::WM_SECOND_INSTANCE))
            return 0;
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "tavolen: another Tavolen holds %s, but its window cannot be reached\n",
                         platform::InstanceLockPath().c_str());
            return 1;
        }
        std::this_thread::sleep_for(kHandOverRetry);
        switch (instance_->Acquire()) {
            case platform::SingleInstance::Result::Refused:
                return RefuseToStart(*instance_);
            case platform::SingleInstance::Result::Acquired:
                return -1;
            case platform::SingleInstance::Result::HeldByAnother:
                break;
        }
    }
}

void COrvexApp::ReadStoredValues() {
    AppState& app = app_;
    // Each value by itself; a missing one leaves 0.
    const int intelligence = Load(stored::kIntelligence);
    autoRun_ = Load(stored::kAutoRun);
    app.strength = Load(stored::kStrength);
    windowHiding_ = Load(stored::kWindowHiding);
    sleepHelper_ = Load(stored::kSleepHelper);
    fatigueReminder_ = Load(stored::kFatigueReminder);
    app.intelligenceStored = intelligence == 1;
    app.sleepHelperOn = sleepHelper_ != 0;
    app.intelligentMode = (intelligence != 0);
}

void COrvexApp::StartUsageTick() {
    if (tracker_) tracker_->Start();
}

void COrvexApp::WakeTrackerAfter(uint32_t delayMs) {
    if (trackerTimer_) loop_->KillTimer(trackerTimer_);
    // A millisecond late rather than early: the loop's clock and the tick
    // count may round the same instant apart.
    trackerTimer_ = loop_->AddTimer(delayMs + 1, [this] {
        trackerTimer_ = 0;
        tracker_->Wake();
    }, false);
}

// The exercise player's audio device on GStreamer.
class SectionAudio : public IExerciseAudio {
public:
    bool Open(const std::string& path) override { return player.Open(path); }
    void Play() override { player.Play(); }
    void Pause() override { player.Pause(); }
    void Resume() override { player.Resume(); }
    void Close() override { player.Close(); }
    int64_t PositionMs() override { return player.PositionMs(); }
    bool IsStopped() override { return player.IsStopped(); }
    platform::AudioPlayer player;
};

namespace {

// The forms' windows: see-through, off the task bar; popups over the rest.
platform::WindowStyle FormStyle(bool topmost) {
    platform::WindowStyle style;
    style.layered = true;
    style.skipTaskbar = true;
    style.topmost = topmost;
    return style;
}

UiLib::COptionUI* Option(UiLib::WindowImplBase* w, const char16_t* name) {
    UiLib::CControlUI* c = w ? w->GetManager().FindControl(name) : nullptr;
    return c ? static_cast<UiLib::COptionUI*>(c->GetInterface(u"Option")) : nullptr;
}

void Select(UiLib::WindowImplBase* w, const char16_t* name) {
    if (UiLib::COptionUI* o = Option(w, name)) o->Selected(true);
}

}  // namespace

// Controls' tooltips, shown by the one tooltip window of the program.
class TooltipAdapter : public UiLib::ITooltipPresenter {
public:
    TooltipAdapter(platform::WindowSystem& ws, UiLib::CTooltipWindow& tip) : ws_(ws), tip_(tip) {}
    // At the pointer; below the control where the pointer is not known.
    void ShowTooltip(platform::NativeWindow* owner, const UiLib::CUiString& text, const UiLib::RECT& rc) override {
        platform::Point p = ws_.GetCursorPos();
        if (!ws_.Has(platform::Capability::GlobalPointer) && owner)
            p = owner->ClientToScreen({(rc.left + rc.right) / 2, rc.bottom});
        tip_.Show(text, p.x, p.y);
    }
    void HideTooltip() override { tip_.Hide(); }

private:
    platform::WindowSystem& ws_;
    UiLib::CTooltipWindow& tip_;
};

void COrvexApp::ShowTrayMenu(int x, int y) {
    if (!menu_) return;
    // The menu opens towards the screen's inside from the pointer.
    const UiLib::PopupAlign align =
        x > windows_->ScreenSize().cx / 2 ? UiLib::PopupAlign::Right : UiLib::PopupAlign::Left;
    menu_->Open(LoadTrayMenu(), x, y, align, [this](int id) {
        if (id == kExitCommand) ExitSequence();
    });
}

void COrvexApp::ShowBubble() {
    if (!settings_ || !settings_->GetHWND()) return;
    BooleanForm& bubble = Bubble();
    if (!bubble.GetHWND()) return;
    const platform::Rect r = settings_->GetHWND()->GetWindowRect();
    bubble.GetHWND()->SetWindowPos(platform::HWND_TOP, r.right - 140, r.top + 30, 0, 0,
                                   platform::SWP_NOSIZE | platform::SWP_NOZORDER);
    windows_->SetForegroundWindow(bubble.GetHWND()->Id());
    bubble.Popup();
}

void COrvexApp::CreateWindows(const CommandLine& cl) {
    windows_ = &platform_->Windows();
    skin_ = std::make_unique<UiLib::CSkinSource>();
    skin_->SetResourceFinder([](const char* type, int id) {
        const res::ResourceBytes found = res::FindResource(type, id);
        return UiLib::TResourceBytes{found.data, found.size};
    });

    menu_ = std::make_unique<UiLib::CPopupMenuWindow>(*windows_);
    dialog_ = std::make_unique<UiLib::CMessageDialog>(*windows_);
    tooltip_ = std::make_unique<UiLib::CTooltipWindow>(*windows_);
    tooltipAdapter_ = std::make_unique<TooltipAdapter>(*windows_, *tooltip_);
    uiContext_ = std::make_unique<UiLib::CUiContext>(UiLib::CUiContext{
        *windows_, *skin_, tooltipAdapter_.get(),
        [this](const char16_t* text, const char16_t* caption) {
            dialog_->RunModal(caption, text, UiLib::MessageButtons::Ok);
        }});
    surface_ = std::make_unique<WindowSurface>();
    audio_ = std::make_unique<SectionAudio>();
    // Test only: run the exercise recordings faster so the whole routine fits a test.
    if (const char* rate = std::getenv("TAVOLEN_TEST_PLAYBACK_RATE"))
        platform::AudioPlayer::SetPlaybackRateForTesting(std::atof(rate));
    SettingForm::Hooks sh;
    sh.healthPageShown = [this] { tracker_->HealthPageShown(); };
    sh.showBubble = [this] { ShowBubble(); };
    sh.exit = [this] { ExitSequence(); };
    sh.openAddress = [](const std::string& url) { OpenWebAddress(url); };
    sh.creditRest = [this](double s) { tracker_->CreditRest(s); };
    sh.present = FormsPresenter();
    settings_ = std::make_unique<SettingForm>(ctx_, *audio_, std::move(sh));
    tool_ = std::make_unique<MainForm>(ctx_);

    const platform::WindowStyle style = FormStyle(false);
    settings_->Create(*uiContext_, nullptr, kSettingsTitle, style, 0, 0, 0, 0);
    settings_->CenterWindow();
    if (settings_->GetHWND())
        instance_->PublishInstanceWindow({static_cast<uint32_t>(settings_->GetHWND()->Id()), platform_->DisplayName()});
    // The docked tool window hangs over the screen edge: only override-redirect
    // keeps window managers from pulling it back on screen.
    platform::WindowStyle toolStyle = FormStyle(true);
    toolStyle.overrideRedirect = true;
    tool_->Create(*uiContext_, nullptr, kToolTitle, toolStyle, 0, 0, 0, 0);

    surface_->SetWindow(UiWindow::Tool, tool_.get());
    surface_->SetWindow(UiWindow::Settings, settings_.get());
    ctx_.services.surface = surface_.get();

    if (cl.logonStart) {
        settings_->ShowWindow(false, false);
        tool_->ShowWindow(false, false);
    } else if (!cl.hasArgument || cl.firstArgument.empty()) {
        settings_->ShowWindow(true, true);
        tool_->ShowWindow(true, false);
    }
    const platform::Size screen = windows_->ScreenSize();
    if (tool_->GetHWND())
        tool_->GetHWND()->SetWindowPos(platform::HWND_TOPMOST, screen.cx - 12, screen.cy / 4, 0, 0,
                                       platform::SWP_NOSIZE | platform::SWP_NOACTIVATE);
}

BooleanForm& COrvexApp::Bubble() {
    if (bubble_) return *bubble_;
    BooleanForm::Hooks bh;
    bh.restartUsageTick = [this] { StartUsageTick(); };
    bh.showToolWindow = [this](bool show) {
        if (tool_) tool_->ShowWindow(show, false);
    };
    bubble_ = std::make_unique<BooleanForm>(ctx_, std::move(bh));
    bubble_->Create(*uiContext_, nullptr, kBubbleTitle, FormStyle(true), 0, 0, 0, 0);
    bubble_->CenterWindow();
    bubble_->ShowWindow(false, false);
    if (bubble_->GetHWND())
        bubble_->GetHWND()->SetWindowPos(platform::HWND_TOPMOST, 0, 0, 0, 0,
                                         platform::SWP_NOSIZE | platform::SWP_NOMOVE | platform::SWP_NOACTIVATE);
    // Its switches show the choices stored at the start.
    if (autoRun_ == 1) Select(bubble_.get(), u"opt_qidong");
    if (windowHiding_ == 1) Select(bubble_.get(), u"opt_fuchuang");
    if (fatigueReminder_ == 1) Select(bubble_.get(), u"opt_tixing");
    return *bubble_;
}

PiLaoForm& COrvexApp::Reminder() {
    if (reminder_) return *reminder_;
    reminder_ = std::make_unique<PiLaoForm>(ctx_, [this] { settings_->ShowExerciseIntroduction(); });
    reminder_->Create(*uiContext_, nullptr, kReminderTitle, FormStyle(true), 0, 0, 0, 0);
    reminder_->ShowWindow(false, false);
    const platform::Size screen = windows_->ScreenSize();
    if (reminder_->GetHWND())
        reminder_->GetHWND()->SetWindowPos(platform::HWND_TOPMOST, screen.cx - 250, screen.cy - 340, 0, 0,
                                           platform::SWP_NOSIZE | platform::SWP_NOACTIVATE);
    return *reminder_;
}

void COrvexApp::RestoreToggles() {
    AppState& app = app_;
    // The bubble's switches are set when it is first made (Bubble()).
    if (windowHiding_ == 1) {
        tool_->ShowWindow(false, false);
    } else {
        tool_->ShowWindow(true, false);
        app.toolWindowEnabled = true;
    }
    if (fatigueReminder_ == 1) StartUsageTick();
    if (sleepHelper_ == 1) Select(settings_.get(), u"chk_zhumian");
}

namespace {

// Starts a named, detached worker thread.
void StartNamed(const char* name, std::function<void()> body) {
    StartDetached([name, body = std::move(body)] {
#ifndef _WIN32
        pthread_setname_np(pthread_self(), name);
#else
        (void)name;
#endif
        body();
    });
}

}  // namespace

void COrvexApp::StartWorkers() {
    StartNamed("tv-stepper", [this] { StrengthStepperThread(ctx_, FormsPresenter()); });
    ModeController::Hooks hooks;
    hooks.present = FormsPresenter();
    // The platform lives as long as the process (the workers are never joined).
    platform::IDesktopState* desktop = &platform_->Desktop();
    hooks.isForegroundFullScreen = [desktop] { return desktop->IsForegroundFullScreen(); };
    StartNamed("tv-mode", [this, hooks = std::move(hooks)] { ModeControllerThread(ctx_, hooks); });
    // The network waits until the first pass of the loop has sent the
    // windows on their way to the screen (the posted work runs in the pass
    // after the one that posts it).
    loop_->Post([this] { loop_->Post([this] { StartOnline(); }); });
}

void COrvexApp::StartOnline() {
    reports_.StartInstallReport();
    // The update offer: a yes/no box; yes opens the download page.
    StartUpdateCheck({app_.systemLanguageId, LeadingNumber(kTavolenVersion), [this](const UpdateOffer& offer) {
                          ctx_.PostToUi([this, offer] {
                              dialog_->Show(UiLib::TranslateText(kUpdateCaption),
                                            UiLib::CUiString(offer.text.c_str()), UiLib::MessageButtons::YesNo,
                                            [url = offer.url](int answer) {
                                                if (answer == platform::IDYES) OpenWebAddress(url);
                                            });
                          });
                      }});
}

int COrvexApp::StartUp(const CommandLine& cl) {
    AppState& app = app_;
    // Before the first text is built or chosen.
    SelectInterfaceLanguage();
    platform::IGammaOutput* gamma = &platform_->Gamma();
    ctx_.services.rampOutput = [gamma](const GammaRamp& ramp) { gamma->Load(ramp); };
    const platform::Capabilities caps = platform_->Caps();
    // Said by the instance that shows the windows, not by a start that
    // hands over to it.
    if (!caps.gammaRamp) std::fprintf(stderr, "tavolen: %s\n", platform_->GammaNotice().c_str());
    ctx_.services.tintReach = !caps.gammaRamp        ? TintReach::None
                              : caps.tintApproximate ? TintReach::Approximate
                                                     : TintReach::Exact;
    platform::SingleInstance* instance = instance_.get();
    platform_->OnConnectionLost([instance] {
        FlushConfig();
        instance->Withdraw();  // its window is gone with the connection
    });

    ResetDisplayRamp(ctx_);
    {
        std::lock_guard<std::mutex> g(app.colourLock);
        app.colour = 1;
        app.userColour = 1;
    }
    BuildColourTables(app_, TableHalf::ActiveTable);
    // A first start keeps the user's choices as an installed one does; a
    // settings file that cannot be made leaves the defaults (said once).
    PrepareConfigKey();
    ReadStoredValues();

    platform::EventLoop* loop = loop_.get();
    // Work for the UI thread that comes from the UI thread itself runs at once:
    // no extra pass of the loop, no extra wake-up.
    ctx_.services.postToUi = [loop](std::function<void()> work) {
        if (loop->IsLoopThread())
            work();
        else
            loop->Post(std::move(work));
    };
    platform::IDesktopState* desktop = &platform_->Desktop();
    desktop->OnFullScreenChanged([this] { WakeModeController(app_); });
    tracker_ = std::make_unique<UsageTracker>(
        app_,
        UsageTracker::Inputs{TickCountMs, [desktop] { return desktop->IdleMs(); },
                             [desktop] { return desktop->IsDesktopLocked(); },
                             [this] { return settings_ && settings_->HealthPageShown(); }},
        UsageTracker::Effects{[this] { reports_.StartActivityReport(); },
                              [this](const std::string& label) {
                                  ctx_.PostToSurface([label](IControlSurface& s) {
                                      s.SetText(UiWindow::Settings, "txt_riqi", label);
                                  });
                              },
                              [this] {
                                  if (uiContext_) Reminder().ShowFatigueReminder();
                              },
                              [this] { RefreshHealthTab(ctx_); },
                              [this](uint32_t delayMs) { WakeTrackerAfter(delayMs); }});
    tracker_->SetIdleEvents(desktop->WatchIdle(UsageTracker::kIdleWatchMs,
                                               [this](bool idle) { tracker_->IdleChanged(idle); }) != 0);
    tracker_->SetLockEvents(desktop->WatchLock([this](bool) { tracker_->LockChanged(); }));

    CreateWindows(cl);
    tray_ = std::make_unique<TrayIcon>(*loop_, platform_->Caps().systemTray ? platform_->NewTray() : nullptr);
    TrayIcon::Callbacks trayCallbacks;
    trayCallbacks.leftClick = [this] { settings_->ToggleFromTray(); };
    trayCallbacks.showMenu = [this](int x, int y) { ShowTrayMenu(x, y); };
    trayCallbacks.menuCommand = [this](int id) {
        if (id == kExitCommand) ExitSequence();
    };
    trayCallbacks.showToolTip = [this](const std::string& text, int x, int y) {
        tooltip_->Show(UiLib::CUiString::FromUtf8(text), x, y);
    };
    tray_->Add(std::move(trayCallbacks));
    surface_->SetTrayToolTipSink([this](const std::string& text) { tray_->SetToolTip(text); });
    control_ = std::make_unique<platform::ControlServer>(*loop_, platform::ControlSocketPath(),
                                                          [this](const std::string& line) { return Obey(line); });
    if (!control_->Ok())
        std::fprintf(stderr, "tavolen: commands from the command line cannot reach this Tavolen: %s\n",
                     control_->Why().c_str());
    RestoreToggles();
    DumpTexts("start");

    BuildColourTables(app_, TableHalf::ColourTables);
    {
        std::lock_guard<std::mutex> g(app.colourLock);
        app.colour = Load(stored::kColour, app.colour);
        app.userColour = app.colour;
    }
    if (app.colour >= 1 && app.colour <= 5)
        Select(settings_.get(), CUiStringOf("opt_yanse" + std::to_string(app.colour)).GetData());
    ApplyStrength(ctx_);
    ctx_.PostToSurface([s = app.strength.load()](IControlSurface& surface) {
        surface.SetSliderValue(UiWindow::Settings, "slider1", s);
    });
    StartWorkers();
    app.dateLabel = MakeDateLabel(NowTime());
    ctx_.PostToSurface([label = app.dateLabel](IControlSurface& surface) {
        surface.SetText(UiWindow::Settings, "txt_riqi", label);
    });
    app.fatigueSeconds = 0.0;
    // Test only: start an hour's fatigue later in the day without waiting an hour.
    if (const char* start = std::getenv("TAVOLEN_TEST_FATIGUE_SECONDS")) app.fatigueSeconds = std::atof(start);
    // The counters were set after the count began: what is due next moved.
    tracker_->Settle();

    WatchSettings();
    loop_->SetSignalHandler([this](int) { ExitSequence(); });
    return loop_->Run();
}

// Values another process stores (the mode, the strength, the sleep aid) reach
// the mode controller when the settings change, not at its next slow pass.
// Our own writes wake it too; it finds nothing new then.
void COrvexApp::WatchSettings() {
    settingsWatch_.Start(*loop_, [this] { WakeModeController(app_); });
}

void COrvexApp::DumpTexts(const char* when) {
    if (!platform::DebugEnabled()) return;
    std::vector<std::string> menu;
    for (const platform::TrayMenuItem& item : LoadTrayMenu()) menu.push_back(item.label);
    // Every window's texts, those not yet shown too.
    DumpInterfaceTexts(when, {settings_.get(), &Bubble(), &Reminder(), tool_.get()}, menu,
                       tray_ ? tray_->ToolTipLine() : std::string());
}

void COrvexApp::ExitSequence() {
    if (exiting_) return;
    exiting_ = true;
    DumpTexts("exit");
    if (platform_) platform_->Gamma().SealWithIdentity();
    if (tray_) tray_->Remove();
    if (menu_) menu_->Dismiss();
    if (loop_) loop_->Quit(0);
}
