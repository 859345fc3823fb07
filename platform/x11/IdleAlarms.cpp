#include "platform/x11/IdleAlarms.h"

#include <vector>

#include <X11/extensions/sync.h>

#include <cstring>

namespace platform {

namespace {

XSyncValue ValueOf(uint32_t v) {
    XSyncValue value;
    XSyncIntsToValue(&value, v, 0);
    return value;
}

}  // namespace

IdleAlarms::IdleAlarms(Display* dpy) : dpy_(dpy) {
    int errorBase = 0, major = 0, minor = 0;
    if (!dpy_ || !XSyncQueryExtension(dpy_, &eventBase_, &errorBase) || !XSyncInitialize(dpy_, &major, &minor))
        return;
    int n = 0;
    XSyncSystemCounter* counters = XSyncListSystemCounters(dpy_, &n);
    for (int i = 0; i < n; ++i)
        if (std::strcmp(counters[i].name, "IDLETIME") == 0) idleCounter_ = counters[i].counter;
    if (counters) XSyncFreeSystemCounterList(counters);
}

IdleAlarms::~IdleAlarms() {
    for (auto& [id, w] : watches_) XSyncDestroyAlarm(dpy_, w.alarm);
    if (!watches_.empty()) XFlush(dpy_);
}

uint32_t IdleAlarms::Add(uint32_t thresholdMs, std::function<void(bool idle)> changed) {
    // "Back below N" is the test counter <= N - 1, which needs N - 1 > 0.
    if (!Ok() || thresholdMs < 2 || !changed) return 0;
    const uint32_t id = nextId_++;
    Watch& w = watches_[id] = Watch{thresholdMs, std::move(changed), 0, false};
    XSyncValue now;
    if (XSyncQueryCounter(dpy_, idleCounter_, &now) && XSyncValueHigh32(now) == 0 &&
        XSyncValueLow32(now) >= thresholdMs) {
        // Already idle: the report goes out through DeliverPending() and the
        // alarm waits for the next input.
        w.idle = true;
        w.reportPending = true;
    }
    Arm(w, true);
    if (!w.alarm) {
        watches_.erase(id);
        return 0;
    }
    return id;
}

void IdleAlarms::Remove(uint32_t id) {
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    XSyncDestroyAlarm(dpy_, it->second.alarm);
    XFlush(dpy_);
    watches_.erase(it);
}

void IdleAlarms::Arm(Watch& w, bool create) {
    XSyncAlarmAttributes attr {};
    attr.trigger.counter = idleCounter_;
    attr.trigger.value_type = XSyncAbsolute;
    attr.trigger.test_type = w.idle ? XSyncNegativeComparison : XSyncPositiveComparison;
    attr.trigger.wait_value = ValueOf(w.idle ? w.thresholdMs - 1 : w.thresholdMs);
    // A comparison alarm with no delta turns inactive once it fired: one
    // notification per arming.
    attr.delta = ValueOf(0);
    attr.events = True;
    const unsigned long mask =
        XSyncCACounter | XSyncCAValueType | XSyncCAValue | XSyncCATestType | XSyncCADelta | XSyncCAEvents;
    if (create)
        w.alarm = XSyncCreateAlarm(dpy_, mask, &attr);
    else
        XSyncChangeAlarm(dpy_, w.alarm, mask, &attr);
    XFlush(dpy_);
}

bool IdleAlarms::HandleEvent(const XEvent& ev) {
    if (!Ok() || ev.type != eventBase_ + XSyncAlarmNotify) return false;
    const auto& notify = reinterpret_cast<const XSyncAlarmNotifyEvent&>(ev);
    for (auto& [id, w] : watches_) {
        if (w.alarm != notify.alarm) continue;
        // Only the notification of the test armed now counts; one that was
        // under way when the watch was re-armed is stale.
        const uint32_t armed = w.idle ? w.thresholdMs - 1 : w.thresholdMs;
        if (notify.state == XSyncAlarmDestroyed || XSyncValueLow32(notify.alarm_value) != armed) return true;
        w.idle = !w.idle;
        Arm(w, false);
        // Last: the handler may remove this watch. An "idle" report not yet
        // given goes first, so that reports still alternate.
        const bool idle = w.idle;
        const bool pending = w.reportPending;
        w.reportPending = false;
        auto changed = w.changed;
        if (pending) changed(true);
        changed(idle);
        return true;
    }
    return false;
}

void IdleAlarms::DeliverPending() {
    std::vector<uint32_t> due;
    for (auto& [id, w] : watches_)
        if (w.reportPending) due.push_back(id);
    // A handler may add or remove watches: look each one up again.
    for (uint32_t id : due) {
        auto it = watches_.find(id);
        if (it == watches_.end() || !it->second.reportPending) continue;
        it->second.reportPending = false;
        auto changed = it->second.changed;
        changed(true);
    }
}

}  // namespace platform
