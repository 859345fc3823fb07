/*
 * Calls `changed` on the event loop whenever the folder of the settings file, or of its link
 * target, reports activity. Start builds the state and arms the folder watch on the loop's
 * descriptor. A failed arm, Stop, or destruction drops the state, and its destructor takes the
 * descriptor off the loop.
 */
#include "platform/SettingsWatch.h"

#include "platform/EventLoop.h"
#include "platform/FolderWatch.h"
#include "platform/Paths.h"

#include <string>
#include <vector>

namespace platform {

struct SettingsWatch::State {
    EventLoop* loop = nullptr;
    std::function<void()> changed;
    FolderWatch folders;

    bool Arm() {
        // Re-arming first takes the old descriptor off the loop so the loop never holds a stale
        // watch.
        if (folders.Ok()) loop->UnwatchFd(folders.Fd());
        const std::string path = SettingsFilePath();
        std::vector<std::string> files{path};
        // A link is followed so that a target replaced in another folder is also seen.
        if (const std::string target = ResolvedPath(path); !target.empty() && target != path)
            files.push_back(target);
        if (!folders.WatchFoldersOf(files)) return false;
        loop->WatchFd(folders.Fd(), [this] {
            // The folder went or changes were dropped: watch anew.
            if (folders.Drain() == FolderWatch::Seen::Lost) Arm();
            changed();
        });
        return true;
    }

    ~State() {
        if (folders.Ok()) loop->UnwatchFd(folders.Fd());
    }
};

SettingsWatch::SettingsWatch() = default;
SettingsWatch::~SettingsWatch() = default;

bool SettingsWatch::Start(EventLoop& loop, std::function<void()> changed) {
    state_ = std::make_unique<State>();
    state_->loop = &loop;
    state_->changed = std::move(changed);
    if (state_->Arm()) return true;
    state_.reset();
    return false;
}

void SettingsWatch::Stop() { state_.reset(); }

}  // namespace platform
