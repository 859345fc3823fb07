// The loop's wait on Windows: the thread's message queue and the watched
// handles in one MsgWaitForMultipleObjectsEx, bounded by the nearest timer
// deadline; the queued messages are translated and dispatched after it.
//
// A hidden top-level window of the loop's own carries the rest. Post() wakes
// the loop with a message to it, and a timer of it follows the nearest
// deadline. This loop takes both from the queue without dispatching them;
// when the system's own nested loops (menu tracking, a window being dragged)
// dispatch them instead, the window runs posted work, timers and the paint
// pass there, where this loop's Wait() does not run. Being top-level, the
// window also hears the end of the session (WM_ENDSESSION), which becomes
// SIGTERM as a closed console does.
#include "platform/win32/WinApi.h"

#include <algorithm>
#include <atomic>
#include <csignal>

#include "platform/EventLoopWaiter.h"
#include "platform/win32/ConsoleSignals.h"
#include "platform/win32/WindowHandle.h"

namespace platform {

namespace {

constexpr wchar_t kLoopClass[] = L"TavolenLoop";
constexpr UINT kWakeMessage = WM_USER + 1;
constexpr UINT_PTR kDeadlineTimer = 1;
// One slot of the wait belongs to the message queue.
constexpr size_t kMaxHandles = MAXIMUM_WAIT_OBJECTS - 1;
// Messages dispatched per pass before timers get their turn again.
constexpr int kMessagesPerPass = 256;

class MessageWaiter final : public EventLoop::Waiter {
public:
    explicit MessageWaiter(EventLoop& loop) : Waiter(loop) {
        if (!win32::EnsureWindowClass(kLoopClass, WindowProc)) return;
        window_.reset(CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kLoopClass, L"", WS_POPUP, 0, 0, 0, 0,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), this));
        console_ = std::make_unique<win32::ConsoleSignals>([this](int signo, std::function<void()> handled) {
            Enqueue([this, signo, handled] {
                Signal(signo);
                handled();
            });
            Wake();
        });
    }

    ~MessageWaiter() override {
        // No console event may reach the loop once this goes.
        console_.reset();
        if (window_) SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
    }

    bool Valid() const override { return static_cast<bool>(window_); }

    void Wake() override {
        // One wake message in the queue is enough: it runs everything posted
        // before it is handled.
        if (!window_ || wakePending_.exchange(true)) return;
        if (!PostMessageW(window_.get(), kWakeMessage, 0, 0)) wakePending_ = false;
    }

    void TimersChanged() override { ArmDeadlineTimer(); }

    void Wait(int timeoutMs) override {
        ArmDeadlineTimer();
        std::vector<HANDLE> handles;
        for (const auto& [h, task] : watched_) handles.push_back(h);
        const DWORD n = static_cast<DWORD>(handles.size());
        // Input already in the queue, seen or not, ends the wait at once.
        const DWORD r = MsgWaitForMultipleObjectsEx(n, n ? handles.data() : nullptr,
                                                    timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs),
                                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (r == WAIT_FAILED) DropClosedHandles();
        DispatchQueued();
        if (r < WAIT_OBJECT_0 + n)
            RunSignalled(handles, r - WAIT_OBJECT_0);
        else if (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + n)
            RunSignalled(handles, r - WAIT_ABANDONED_0);
    }

    bool Watch(HANDLE h, EventLoop::Task task) {
        if (!h || (watched_.size() >= kMaxHandles && !watched_.count(h))) return false;
        watched_[h] = std::make_shared<EventLoop::Task>(std::move(task));
        return true;
    }

    void Unwatch(HANDLE h) { watched_.erase(h); }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<MessageWaiter*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self) {
            switch (msg) {
                case kWakeMessage:
                    self->wakePending_ = false;
                    self->RunReady();
                    self->ArmDeadlineTimer();
                    return 0;
                case WM_TIMER:
                    if (wParam != kDeadlineTimer) break;
                    self->RunReady();
                    self->ArmDeadlineTimer();
                    return 0;
                case WM_QUERYENDSESSION: return TRUE;
                case WM_ENDSESSION:
                    // The session ends once this returns: the handler runs now.
                    if (wParam) self->Signal(SIGTERM);
                    return 0;
                default: break;
            }
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    // A system timer at the nearest deadline, for the nested loops of the
    // system; this loop's own wait has the deadline as its timeout.
    void ArmDeadlineTimer() {
        if (!window_) return;
        const int ms = NextTimeoutMs();
        if (ms < 0) {
            if (timerArmed_) KillTimer(window_.get(), kDeadlineTimer);
            timerArmed_ = false;
            return;
        }
        timerArmed_ = SetTimer(window_.get(), kDeadlineTimer, std::max<UINT>(static_cast<UINT>(ms), USER_TIMER_MINIMUM),
                               nullptr) != 0;
    }

    void DispatchQueued() {
        MSG msg;
        for (int i = 0; i < kMessagesPerPass && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (msg.message == WM_QUIT) {
                loop_.Quit(static_cast<int>(msg.wParam));
                return;
            }
            // This loop's own wake and deadline: its next pass does the work,
            // once, as the pass order says. Only another loop dispatches them.
            if (msg.hwnd == window_.get() &&
                (msg.message == kWakeMessage || (msg.message == WM_TIMER && msg.wParam == kDeadlineTimer))) {
                if (msg.message == kWakeMessage) wakePending_ = false;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // `first` ended the wait (and took an auto-reset event's signal); the
    // later ones are asked without waiting, which takes theirs.
    void RunSignalled(const std::vector<HANDLE>& handles, size_t first) {
        for (size_t i = first; i < handles.size(); ++i) {
            auto it = watched_.find(handles[i]);
            if (it == watched_.end()) continue;  // unwatched by an earlier callback
            if (i != first) {
                const DWORD s = WaitForSingleObject(handles[i], 0);
                if (s != WAIT_OBJECT_0 && s != WAIT_ABANDONED) continue;
            }
            std::shared_ptr<EventLoop::Task> task = it->second;
            (*task)();
        }
    }

    // A handle closed while watched fails every wait: it is dropped rather
    // than turning the loop into a busy one.
    void DropClosedHandles() {
        for (auto it = watched_.begin(); it != watched_.end();) {
            if (WaitForSingleObject(it->first, 0) == WAIT_FAILED)
                it = watched_.erase(it);
            else
                ++it;
        }
    }

    win32::OwnedWindow window_;
    std::atomic<bool> wakePending_{false};
    bool timerArmed_ = false;
    std::map<HANDLE, std::shared_ptr<EventLoop::Task>> watched_;
    std::unique_ptr<win32::ConsoleSignals> console_;
};

}  // namespace

EventLoop::EventLoop() : owner_(std::this_thread::get_id()), waiter_(std::make_unique<MessageWaiter>(*this)) {}

bool EventLoop::WatchHandle(void* handle, Task onSignalled) {
    return static_cast<MessageWaiter&>(*waiter_).Watch(static_cast<HANDLE>(handle), std::move(onSignalled));
}

void EventLoop::UnwatchHandle(void* handle) { static_cast<MessageWaiter&>(*waiter_).Unwatch(static_cast<HANDLE>(handle)); }

}  // namespace platform
