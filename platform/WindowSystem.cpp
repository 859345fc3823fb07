/*
 * Delivers messages to windows looked up by id, either at once or queued on the event loop. It
 * also keeps the list of windows that watch for presses outside themselves, and prunes that list
 * each time a press is reported.
 */
#include "platform/WindowSystem.h"

#include "platform/EventLoop.h"
#include "platform/NativeWindow.h"

#include <algorithm>

namespace platform {

LRESULT WindowSystem::SendMessage(WindowId w, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    NativeWindow* win = FindWindow(w);
    return win ? win->SendMessage(msg, wParam, lParam) : 0;
}

void WindowSystem::PostMessage(WindowId w, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    // The window is looked up when the task runs, not when it is posted, so a message to a window
    // destroyed in between finds nothing and is dropped.
    Loop().Post([this, w, msg, wParam, lParam] {
        if (NativeWindow* win = FindWindow(w)) win->SendMessage(msg, wParam, lParam);
    });
}

bool WindowSystem::AddOutsideWatcher(WindowId w) {
    if (std::find(outsideWatchers_.begin(), outsideWatchers_.end(), w) != outsideWatchers_.end()) return false;
    outsideWatchers_.push_back(w);
    return true;
}

bool WindowSystem::TellOutsidePress(Point at, WindowId pressed) {
    std::vector<WindowId> watching;
    for (WindowId id : outsideWatchers_) {
        NativeWindow* w = FindWindow(id);
        if (!w || !w->IsVisible()) continue;
        watching.push_back(id);
        if (id != pressed && !w->GetWindowRect().Contains(at))
            PostMessage(id, WM_OUTSIDE_PRESS, 0, MakeLParam(at.x, at.y));
    }
    // Watchers that are gone or hidden are left out of the rebuilt list, so a watch lasts only
    // while its window is shown.
    outsideWatchers_ = std::move(watching);
    return !outsideWatchers_.empty();
}

}  // namespace platform
