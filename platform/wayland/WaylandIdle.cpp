/*
 * Turns the compositor's idle and resume events into per-watch callbacks, on a Wayland connection
 * of its own. The constructor connects and, in one round trip, binds the first idle notifier and
 * the first seat it is offered. Add asks the compositor for one notification per threshold, and
 * that notification's listener points at its IdleWatch. ProcessEvents, run by the UI loop when
 * EventFd is readable, dispatches those events to OnIdled and OnResumed. IdleMs estimates idle
 * time from the timestamps those events leave behind.
 */
#include "platform/wayland/WaylandIdle.h"

#include "platform/wayland/Dispatch.h"
#include "platform/wayland/ext-idle-notify-v1-client.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <wayland-client.h>

namespace platform {

// One notification with its threshold and callback. The listener's data pointer is this object, so
// it must not move, which the unique_ptr in the map ensures. Destroying it destroys the
// notification, so no later event can reach a freed watch.
struct IdleWatch {
    ext_idle_notification_v1* notification = nullptr;
    std::function<void(bool)> changed;
    uint32_t thresholdMs = 0;
    // When the compositor said the user went idle; empty while active.
    std::optional<std::chrono::steady_clock::time_point> idleSince;
    ~IdleWatch() {
        if (notification) ext_idle_notification_v1_destroy(notification);
    }
};

struct WaylandIdleState {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    ext_idle_notifier_v1* notifier = nullptr;
    // Idle time is the seat's; the first one is the user's.
    wl_seat* seat = nullptr;
    // Set when the first round trip or a later dispatch fails; Ok and ProcessEvents report false
    // from then on.
    bool lost = false;
    // Starts at 1 so that 0 stays free as Add's failure value.
    uint32_t nextId = 1;
    std::map<uint32_t, std::unique_ptr<IdleWatch>> watches;
};

namespace {

// A copy runs: the callback may remove its own watch.
void Report(void* data, bool idle) {
    auto* watch = static_cast<IdleWatch*>(data);
    if (idle)
        watch->idleSince = std::chrono::steady_clock::now();
    else
        watch->idleSince.reset();
    // idleSince is updated before the callback runs, so IdleMs called from inside it already
    // counts this watch.
    const std::function<void(bool)> changed = watch->changed;
    changed(idle);
}
void OnIdled(void* data, ext_idle_notification_v1*) { Report(data, true); }
void OnResumed(void* data, ext_idle_notification_v1*) { Report(data, false); }

const ext_idle_notification_v1_listener kNotificationListener = {OnIdled, OnResumed};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* s = static_cast<WaylandIdleState*>(data);
    // Only the first notifier and the first seat are bound; later globals of either interface are
    // ignored.
    if (!s->notifier && std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0)
        s->notifier = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    else if (!s->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        s->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

// Removed globals are ignored: the bound notifier and seat are kept.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

WaylandIdle::WaylandIdle(const std::string& displayName) : impl_(std::make_unique<WaylandIdleState>()) {
    impl_->display = wl_display_connect(displayName.empty() ? nullptr : displayName.c_str());
    // With no connection the state stays empty: Ok is false, Add returns 0 and EventFd gives -1.
    if (!impl_->display) return;
    impl_->registry = wl_display_get_registry(impl_->display);
    wl_registry_add_listener(impl_->registry, &kRegistryListener, impl_.get());
    // The round trip delivers the registry's globals, so Ok is decided by the time the constructor
    // returns.
    if (wl_display_roundtrip(impl_->display) < 0) impl_->lost = true;
}

WaylandIdle::~WaylandIdle() {
    if (!impl_->display) return;
    // Watches go first so their notifications are destroyed before the notifier, the seat and the
    // display they depend on.
    impl_->watches.clear();
    if (impl_->notifier) ext_idle_notifier_v1_destroy(impl_->notifier);
    if (impl_->seat) wl_seat_destroy(impl_->seat);
    if (impl_->registry) wl_registry_destroy(impl_->registry);
    wl_display_disconnect(impl_->display);
}

bool WaylandIdle::Ok() const { return impl_->display && impl_->notifier && impl_->seat && !impl_->lost; }

uint32_t WaylandIdle::Add(uint32_t thresholdMs, std::function<void(bool idle)> changed) {
    if (!Ok()) return 0;
    auto watch = std::make_unique<IdleWatch>();
    watch->changed = std::move(changed);
    watch->thresholdMs = thresholdMs;
    watch->notification = ext_idle_notifier_v1_get_idle_notification(impl_->notifier, thresholdMs, impl_->seat);
    ext_idle_notification_v1_add_listener(watch->notification, &kNotificationListener, watch.get());
    // Sends the request now rather than at the next ProcessEvents, so the compositor's timer
    // starts at once.
    wl_display_flush(impl_->display);
    const uint32_t id = impl_->nextId++;
    impl_->watches.emplace(id, std::move(watch));
    return id;
}

void WaylandIdle::Remove(uint32_t id) {
    // Flushes only when a watch was actually erased, which sends its destroy request promptly.
    if (impl_->watches.erase(id) && impl_->display) wl_display_flush(impl_->display);
}

uint32_t WaylandIdle::IdleMs() const {
    const auto now = std::chrono::steady_clock::now();
    uint32_t idle = 0;
    for (const auto& [id, watch] : impl_->watches)
        if (watch->idleSince) {
            const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - *watch->idleSince);
            // The largest estimate wins. Example: watches at 60000 and 300000 ms; 90 s after the
            // first reported idle, the second has not, so the result is 60000 + 90000 = 150000.
            idle = std::max(idle, watch->thresholdMs + static_cast<uint32_t>(since.count()));
        }
    return idle;
}

int WaylandIdle::EventFd() const { return impl_->display ? wl_display_get_fd(impl_->display) : -1; }

bool WaylandIdle::ProcessEvents() {
    if (!impl_->display || impl_->lost) return false;
    // After a loss, later calls return false at once without touching the display.
    if (!DispatchAvailable(impl_->display)) impl_->lost = true;
    return !impl_->lost;
}

}  // namespace platform
