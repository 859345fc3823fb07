#include "platform/SettingsWatch.h"

#include "platform/EventLoop.h"
#include "platform/win32/RegistryStore.h"
#include "platform/win32/UniqueHandle.h"

#include <windows.h>

namespace platform {

struct SettingsWatch::State {
    EventLoop* loop = nullptr;
    std::function<void()> changed;
    HKEY key = nullptr;
    // Auto-reset: the loop's wait consumes each signal.
    win32::UniqueHandle event{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    bool watched = false;

    // Asks for the next change of any value of the key. The request lives
    // as long as the key's handle, and the UI thread that makes it lives as
    // long as the program.
    bool Arm() {
        if (!key && RegOpenKeyExW(HKEY_CURRENT_USER, win32::RegistryStore::kSettingsKey, 0, KEY_NOTIFY, &key) !=
                        ERROR_SUCCESS) {
            key = nullptr;
            return false;
        }
        if (RegNotifyChangeKeyValue(key, TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, event.get(),
                                    TRUE) == ERROR_SUCCESS)
            return true;
        // The key was removed: open it anew next time.
        RegCloseKey(key);
        key = nullptr;
        return false;
    }

    ~State() {
        if (watched) loop->UnwatchHandle(event.get());
        if (key) RegCloseKey(key);
    }
};

SettingsWatch::SettingsWatch() = default;
SettingsWatch::~SettingsWatch() = default;

bool SettingsWatch::Start(EventLoop& loop, std::function<void()> changed) {
    auto state = std::make_unique<State>();
    state->loop = &loop;
    state->changed = std::move(changed);
    if (!state->event.ok() || !state->Arm()) return false;
    State* s = state.get();
    if (!loop.WatchHandle(s->event.get(), [s] {
            // A removed key is not watched again: what changes after that
            // reaches the mode controller at its slow pass.
            s->Arm();
            s->changed();
        }))
        return false;
    s->watched = true;
    state_ = std::move(state);
    return true;
}

void SettingsWatch::Stop() { state_.reset(); }

}  // namespace platform
