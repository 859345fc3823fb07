#pragma once
// Tells the loop when the settings change, whoever changed them (this
// process, another instance's hand-over, the user with an editor). On Linux
// that is the folder of the settings file and, when the file is a link, the
// folder of its target; on Windows the settings key in the registry.
#include <functional>
#include <memory>

namespace platform {

class EventLoop;

class SettingsWatch {
public:
    SettingsWatch();
    ~SettingsWatch();
    SettingsWatch(const SettingsWatch&) = delete;
    SettingsWatch& operator=(const SettingsWatch&) = delete;

    // Runs `changed` on the loop's thread after changes, for as long as this
    // object lives; a watch that is lost (the folder or key went away) is set
    // up again. False when nothing can be watched now. Loop thread only.
    bool Start(EventLoop& loop, std::function<void()> changed);
    void Stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
