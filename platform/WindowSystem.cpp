#include "platform/WindowSystem.h"

#include "platform/EventLoop.h"
#include "platform/NativeWindow.h"

namespace platform {

LRESULT WindowSystem::SendMessage(WindowId w, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    NativeWindow* win = FindWindow(w);
    return win ? win->SendMessage(msg, wParam, lParam) : 0;
}

void WindowSystem::PostMessage(WindowId w, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    Loop().Post([this, w, msg, wParam, lParam] {
        if (NativeWindow* win = FindWindow(w)) win->SendMessage(msg, wParam, lParam);
    });
}

}  // namespace platform
