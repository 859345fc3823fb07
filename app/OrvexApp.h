#pragma once
// The application object: single instance, start-up, the message loop and
// the exit sequence that leaves the display neutral.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class DesktopWatcher;
class EventLoop;
class GammaDisplay;
class SessionLock;
}  // namespace platform
class UsageTracker;
class TrayIcon;

class COrvexApp {
public:
    COrvexApp();
    ~COrvexApp();

    // Runs the program for the given command line; returns the exit code.
    int Main(int argc, char** argv);

    // Identity ramp, then the loop ends with exit code 0. Safe to call twice.
    void ExitSequence();

    // Starts the one-second usage tick (kills a running one first).
    void StartUsageTick();

private:
    int StartUp(bool logonStart);
    void ReadStoredValues();
    void StartWorkers();

    std::string displayName_;
    std::unique_ptr<platform::EventLoop> loop_;
    std::unique_ptr<platform::GammaDisplay> gamma_;
    std::unique_ptr<platform::DesktopWatcher> desktop_;
    std::unique_ptr<platform::SessionLock> sessionLock_;
    std::unique_ptr<UsageTracker> tracker_;
    std::unique_ptr<TrayIcon> tray_;
    uint64_t usageTimer_ = 0;
    int fatigueReminder_ = 0;
    bool exiting_ = false;
};
