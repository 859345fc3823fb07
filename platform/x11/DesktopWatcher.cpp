/*
 * Keeps its own X connection to tell whether the active window covers the whole screen and how
 * long the user has been idle. The constructor selects property and structure events on the root
 * and evaluates once. Evaluate reads _NET_ACTIVE_WINDOW, walks up to the frame whose parent is the
 * root, and moves a StructureNotify selection onto that frame. It then compares the frame's
 * geometry with the display size and stores the result in the atomic flag. ProcessEvents offers
 * each event to IdleAlarms first and re-evaluates only when a remaining event can change the
 * answer.
 */
#include "platform/x11/DesktopWatcher.h"

#include "platform/x11/IdleAlarms.h"
#include "platform/x11/XErrors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform {

// dpy stays null when the display did not open. watchedFrame is the frame currently selected for
// structure events, 0 for none. info exists only when the screen-saver extension does.
struct DesktopWatcher::Impl {
    Display* dpy = nullptr;
    Window root = 0;
    Atom activeWindow = 0;
    Atom windowType = 0;
    Atom typeDesktop = 0;
    Window watchedFrame = 0;
    bool haveScreenSaver = false;
    XScreenSaverInfo* info = nullptr;
    std::unique_ptr<IdleAlarms> idleAlarms;
};

namespace {

// Returns the first 32-bit word of a window-typed property, and 0 when the property is missing,
// empty or of another format; the data is freed on every path.
Window ReadWindowProperty(Display* dpy, Window w, Atom prop) {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    Window result = 0;
    if (XGetWindowProperty(dpy, w, prop, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
        data && n == 1 && format == 32)
        result = static_cast<Window>(reinterpret_cast<unsigned long*>(data)[0]);
    if (data) XFree(data);
    return result;
}

// Only the first 32 atoms of the property are looked at.
bool HasAtom(Display* dpy, Window w, Atom prop, Atom wanted) {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(dpy, w, prop, 0, 32, False, XA_ATOM, &type, &format, &n, &after, &data) == Success &&
        data && format == 32) {
        const unsigned long* atoms = reinterpret_cast<unsigned long*>(data);
        for (unsigned long i = 0; i < n && !found; ++i) found = atoms[i] == wanted;
    }
    if (data) XFree(data);
    return found;
}

// The window manager's frame around `w`: the ancestor whose parent is the root.
Window TopLevelOf(Display* dpy, Window root, Window w) {
    // For a client C reparented into frame F under the root: C's parent is F, F's parent is the
    // root, so F is returned. The depth bound and a failed query both give 0.
    for (int depth = 0; depth < 64 && w; ++depth) {
        Window r = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(dpy, w, &r, &parent, &children, &n)) return 0;
        if (children) XFree(children);
        if (parent == root || parent == 0) return w;
        w = parent;
    }
    return 0;
}

// Whether `ev` may change which window is in front or where it is.
bool AffectsFullScreen(const XEvent& ev, Window root, Atom activeWindow) {
    switch (ev.type) {
        case PropertyNotify:
            // Active-window changes arrive as PropertyNotify on the root; the structure events
            // come from the root's children and the watched frame.
            return ev.xproperty.window == root && ev.xproperty.atom == activeWindow;
        case ConfigureNotify:
        case ReparentNotify:
        case GravityNotify:
        case UnmapNotify:
        case MapNotify:
        case DestroyNotify:
            return true;
        default:
            return false;
    }
}

}  // namespace

DesktopWatcher::DesktopWatcher(const std::string& displayName) : impl_(std::make_unique<Impl>()) {
    InstallXErrorHandlers();
    Display* dpy = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!dpy) return;
    impl_->dpy = dpy;
    impl_->root = DefaultRootWindow(dpy);
    impl_->activeWindow = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    impl_->windowType = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
    impl_->typeDesktop = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    int ev = 0, err = 0;
    impl_->haveScreenSaver = XScreenSaverQueryExtension(dpy, &ev, &err);
    if (impl_->haveScreenSaver) impl_->info = XScreenSaverAllocInfo();
    impl_->idleAlarms = std::make_unique<IdleAlarms>(dpy);
    // The root gets PropertyChange for _NET_ACTIVE_WINDOW and StructureNotify for screen changes;
    // the first Evaluate sets the flag before any event, and the flush sends the selections.
    XSelectInput(dpy, impl_->root, PropertyChangeMask | StructureNotifyMask);
    Evaluate();
    XFlush(dpy);
}

DesktopWatcher::~DesktopWatcher() {
    if (impl_->info) XFree(impl_->info);
    impl_->idleAlarms.reset();
    if (impl_->dpy) XCloseDisplay(impl_->dpy);
}

bool DesktopWatcher::Ok() const { return impl_->dpy != nullptr; }

int DesktopWatcher::EventFd() const { return impl_->dpy ? ConnectionNumber(impl_->dpy) : -1; }

void DesktopWatcher::ProcessEvents() {
    Display* dpy = impl_->dpy;
    if (!dpy) return;
    // The evaluation's and the handlers' requests may read further events
    // with their replies: those are handled here too.
    do {
        bool changed = false;
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            // Events the alarms claim never trigger an evaluation, and `changed` accumulates, so a
            // burst of events costs one Evaluate.
            if (!impl_->idleAlarms->HandleEvent(ev)) changed |= AffectsFullScreen(ev, impl_->root, impl_->activeWindow);
        }
        if (changed) Evaluate();
    } while (EventsQueued());
}

bool DesktopWatcher::EventsQueued() const {
    return impl_->dpy && XEventsQueued(impl_->dpy, QueuedAlready) > 0;
}

void DesktopWatcher::Evaluate() {
    Impl& d = *impl_;
    Display* dpy = d.dpy;
    bool full = false;
    Window frame = 0;
    const Window active = ReadWindowProperty(dpy, d.root, d.activeWindow);
    // No active window, the root, or the desktop itself never count.
    const bool candidate = active && active != d.root && !HasAtom(dpy, active, d.windowType, d.typeDesktop);
    if (candidate) frame = TopLevelOf(dpy, d.root, active);
    if (frame != d.watchedFrame) {
        // Follow the geometry of the window in front, and only that one. The
        // selection goes out before the geometry is read (a round trip), so no
        // change between the two can be missed.
        if (d.watchedFrame) XSelectInput(dpy, d.watchedFrame, NoEventMask);
        if (frame) XSelectInput(dpy, frame, StructureNotifyMask);
        d.watchedFrame = frame;
    }
    XWindowAttributes wa {};
    // Only a viewable frame counts; an unmapped or iconified one leaves the answer false.
    if (frame && XGetWindowAttributes(dpy, frame, &wa) && wa.map_state == IsViewable) {
        const int sw = DisplayWidth(dpy, DefaultScreen(dpy));
        const int sh = DisplayHeight(dpy, DefaultScreen(dpy));
        // The attributes give the inner size, so both borders are added. On a 1920x1080 screen, a
        // frame at (0,0) sized 1920x1080 is full; one at (0,24) sized 1920x1056 is not, because y
        // > 0.
        const int w = wa.width + 2 * wa.border_width;
        const int h = wa.height + 2 * wa.border_width;
        full = wa.x <= 0 && wa.y <= 0 && wa.x + w >= sw && wa.y + h >= sh;
    }
    // One atomic store per evaluation, read by IsForegroundFullScreen from any thread.
    fullScreen_ = full;
}

uint32_t DesktopWatcher::WatchIdle(uint32_t thresholdMs, std::function<void(bool idle)> changed) {
    // Without a connection this returns 0, the same value as a server without IDLETIME.
    return impl_->dpy ? impl_->idleAlarms->Add(thresholdMs, std::move(changed)) : 0;
}

void DesktopWatcher::DeliverPendingIdle() {
    if (impl_->dpy) impl_->idleAlarms->DeliverPending();
}

void DesktopWatcher::UnwatchIdle(uint32_t id) {
    if (impl_->dpy) impl_->idleAlarms->Remove(id);
}

uint32_t DesktopWatcher::IdleMs() {
    if (!impl_->dpy || !impl_->haveScreenSaver || !impl_->info) return 0;
    // A failed query also gives 0; otherwise `idle` is the extension's count of milliseconds since
    // the last input.
    if (!XScreenSaverQueryInfo(impl_->dpy, impl_->root, impl_->info)) return 0;
    return static_cast<uint32_t>(impl_->info->idle);
}

}  // namespace platform
