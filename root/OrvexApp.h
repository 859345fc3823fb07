#pragma once
// The application object: single instance, start-up, the message loop and
// the exit sequence that leaves the display neutral.
#include "platform/SettingsWatch.h"
#include "app/AppState.h"
#include "app/CoreContext.h"
#include "app/Presentation.h"
#include "app/ReportsSettings.h"
#include "online/Reports.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class EventLoop;
class Platform;
class SingleInstance;
class ControlServer;
}  // namespace platform
class UsageTracker;
class TrayIcon;
class WindowSurface;
class SettingForm;
class MainForm;
class BooleanForm;
class PiLaoForm;
class OrvexForm;
class SectionAudio;
namespace platform {
class WindowSystem;
}
namespace UiLib {
class CPopupMenuWindow;
class CMessageDialog;
class CTooltipWindow;
struct CUiContext;
class CSkinSource;
}
class TooltipAdapter;

class COrvexApp {
public:
    COrvexApp();
    ~COrvexApp();

    // Runs the program for the given command line; returns the exit code.
    int Main(int argc, char** argv);

    // Identity ramp, then the loop ends with exit code 0. Safe to call twice.
    void ExitSequence();

    // Starts the usage tracker's count (restarts its one-second grid).
    void StartUsageTick();

private:
    int HandOver();
    // Everything after the command line: display, lock, start-up, the loop.
    int StartInstance(const struct CommandLine& cl);
    // A command for the running instance: its exit code, or -1 to start
    // (--show with none running).
    int Command(const struct ControlRequest& request);
    // The running instance's side: one request line in, one reply line out.
    std::string Obey(const std::string& line);
    // Under TAVOLEN_DEBUG: where a control is on the screen.
    std::string Where(const struct WhereRequest& where);
    OrvexForm* FormTitled(const std::string& titleUtf8) const;
    void CreateWindows(const struct CommandLine& cl);
    void RestoreToggles();
    void ShowBubble();
    // The bubble and the reminder, made when first needed.
    BooleanForm& Bubble();
    PiLaoForm& Reminder();
    void ShowTrayMenu(int x, int y);
    // Under TAVOLEN_DEBUG: the texts of every window and of the tray.
    void WatchSettings();
    void DumpTexts(const char* when);
    int StartUp(const struct CommandLine& cl);
    void ReadStoredValues();
    void StartWorkers();
    // The install report and the update check.
    void StartOnline();
    // The usage tracker's one timer.
    void WakeTrackerAfter(uint32_t delayMs);
    // Hands each record to the forms on the UI thread.
    Presenter FormsPresenter();

    // The state and services that the core and the forms share. The object
    // is never destroyed (main leaves with _exit), so detached workers may
    // hold on to both until the process ends.
    AppState app_;
    Reports reports_{SettingsFileReportsStore()};
    CoreContext ctx_{app_, {}};

    std::unique_ptr<platform::SingleInstance> instance_;
    std::unique_ptr<platform::ControlServer> control_;
    std::unique_ptr<platform::EventLoop> loop_;
    std::unique_ptr<platform::Platform> platform_;
    // Tells loop_ to stop watching when it goes, so it is declared after it.
    platform::SettingsWatch settingsWatch_;
    std::unique_ptr<UsageTracker> tracker_;
    uint64_t trackerTimer_ = 0;
    std::unique_ptr<TrayIcon> tray_;
    platform::WindowSystem* windows_ = nullptr;  // the platform's
    // The windows' services outlive the forms made with them.
    std::unique_ptr<UiLib::CSkinSource> skin_;
    std::unique_ptr<UiLib::CPopupMenuWindow> menu_;
    std::unique_ptr<UiLib::CMessageDialog> dialog_;
    std::unique_ptr<UiLib::CTooltipWindow> tooltip_;
    std::unique_ptr<TooltipAdapter> tooltipAdapter_;
    std::unique_ptr<UiLib::CUiContext> uiContext_;
    std::unique_ptr<WindowSurface> surface_;
    std::unique_ptr<SectionAudio> audio_;
    std::unique_ptr<SettingForm> settings_;
    std::unique_ptr<BooleanForm> bubble_;
    std::unique_ptr<PiLaoForm> reminder_;
    std::unique_ptr<MainForm> tool_;
    int autoRun_ = 0;
    int windowHiding_ = 0;
    int sleepHelper_ = 0;
    int fatigueReminder_ = 0;
    bool exiting_ = false;
};
