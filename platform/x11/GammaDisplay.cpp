#include "platform/x11/GammaDisplay.h"

#include "platform/x11/XErrors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// How long an unchanged ramp is taken as still loaded.
constexpr std::chrono::seconds kReloadUnchangedAfter{5};

}  // namespace


namespace {

struct Crtc {
    RRCrtc id;
    int gammaSize;
};

void LoadInto(Display* dpy, const std::vector<Crtc>& crtcs, const GammaRamp& ramp) {
    for (const Crtc& c : crtcs) {
        XRRCrtcGamma* g = XRRAllocGamma(c.gammaSize);
        if (!g) continue;
        ResampleChannel(ramp.red, g->red, c.gammaSize);
        ResampleChannel(ramp.green, g->green, c.gammaSize);
        ResampleChannel(ramp.blue, g->blue, c.gammaSize);
        XRRSetCrtcGamma(dpy, c.id, g);
        XRRFreeGamma(g);
    }
}

// Every CRTC of every screen: a display started with several screens (one
// per monitor, each with its own root) has CRTCs under each root.
std::vector<Crtc> ReadCrtcs(Display* dpy) {
    std::vector<Crtc> crtcs;
    for (int screen = 0; screen < ScreenCount(dpy); ++screen) {
        XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy, RootWindow(dpy, screen));
        if (!res) continue;
        for (int i = 0; i < res->ncrtc; ++i) {
            int size = XRRGetCrtcGammaSize(dpy, res->crtcs[i]);
            if (size > 0) crtcs.push_back({res->crtcs[i], size});
        }
        XRRFreeScreenResources(res);
    }
    return crtcs;
}

// CRTC gamma came with RandR 1.2. The core request asks first: libXrandr
// keeps a record per display that it never frees when the server lacks it.
bool HasCrtcGamma(Display* dpy, int* eventBase, int* errorBase) {
    int opcode = 0, major = 0, minor = 0;
    return XQueryExtension(dpy, RANDR_NAME, &opcode, eventBase, errorBase) &&
           XRRQueryExtension(dpy, eventBase, errorBase) && XRRQueryVersion(dpy, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 2));
}

}  // namespace

struct GammaDisplay::Impl {
    Display* dpy = nullptr;
    bool hasGamma = false;
    int eventBase = 0;
    int errorBase = 0;
    std::mutex lock;
    std::vector<Crtc> crtcs;
    GammaRamp last = IdentityRamp();
    bool loaded = false;
    std::chrono::steady_clock::time_point lastSent;
    bool sealed = false;
};

GammaDisplay::GammaDisplay(const std::string& displayName) : impl_(std::make_unique<Impl>()) {
    InstallXErrorHandlers();
    impl_->dpy = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!impl_->dpy) return;
    // Without RandR the connection stays open for Ok() but sends nothing:
    // each RandR call would only make Xlib print that the extension is missing.
    impl_->hasGamma = HasCrtcGamma(impl_->dpy, &impl_->eventBase, &impl_->errorBase);
    if (!impl_->hasGamma) return;
    for (int screen = 0; screen < ScreenCount(impl_->dpy); ++screen)
        XRRSelectInput(impl_->dpy, RootWindow(impl_->dpy, screen),
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    impl_->crtcs = ReadCrtcs(impl_->dpy);
    XFlush(impl_->dpy);
}

GammaDisplay::~GammaDisplay() {
    if (impl_->dpy) XCloseDisplay(impl_->dpy);
}

bool GammaDisplay::Ok() const { return impl_->dpy != nullptr; }

bool GammaDisplay::OutputsAreXWayland() const {
    if (!impl_->hasGamma) return false;
    bool xwayland = false;
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(impl_->dpy, DefaultRootWindow(impl_->dpy));
    for (int i = 0; res && i < res->noutput && !xwayland; ++i) {
        XRROutputInfo* info = XRRGetOutputInfo(impl_->dpy, res, res->outputs[i]);
        xwayland = info && std::strncmp(info->name, "XWAYLAND", 8) == 0;
        if (info) XRRFreeOutputInfo(info);
    }
    if (res) XRRFreeScreenResources(res);
    return xwayland;
}

bool GammaDisplay::HasGamma() const { return impl_->hasGamma; }

void GammaDisplay::Load(const GammaRamp& ramp) {
    if (!impl_->hasGamma) return;
    std::lock_guard<std::mutex> g(impl_->lock);
    if (impl_->sealed) return;
    // The same ramp again (the strength resynchronisation loads it twice a
    // second) goes to the server only now and then: often enough to take the
    // display back from another program that changed it, without a request
    // and a server wake-up each time. New CRTCs get it through their events.
    const auto now = std::chrono::steady_clock::now();
    if (impl_->loaded && std::memcmp(&impl_->last, &ramp, sizeof ramp) == 0 &&
        now - impl_->lastSent < kReloadUnchangedAfter)
        return;
    impl_->last = ramp;
    impl_->loaded = true;
    impl_->lastSent = now;
    LoadInto(impl_->dpy, impl_->crtcs, ramp);
    XFlush(impl_->dpy);
}

void GammaDisplay::Sync() {
    if (!impl_->dpy) return;
    std::lock_guard<std::mutex> g(impl_->lock);
    XSync(impl_->dpy, False);
}

int GammaDisplay::EventFd() const { return impl_->dpy ? ConnectionNumber(impl_->dpy) : -1; }

void GammaDisplay::ProcessEvents() {
    if (!impl_->hasGamma) return;
    std::lock_guard<std::mutex> g(impl_->lock);
    bool changed = false;
    while (XPending(impl_->dpy) > 0) {
        XEvent ev;
        XNextEvent(impl_->dpy, &ev);
        XRRUpdateConfiguration(&ev);
        if (ev.type == impl_->eventBase + RRScreenChangeNotify || ev.type == impl_->eventBase + RRNotify)
            changed = true;
    }
    if (changed) {
        impl_->crtcs = ReadCrtcs(impl_->dpy);
        LoadInto(impl_->dpy, impl_->crtcs, impl_->last);
        XFlush(impl_->dpy);
    }
}

void GammaDisplay::SealWithIdentity() {
    if (!impl_->hasGamma) return;
    std::lock_guard<std::mutex> g(impl_->lock);
    impl_->sealed = true;
    impl_->last = IdentityRamp();
    LoadInto(impl_->dpy, impl_->crtcs, impl_->last);
    XSync(impl_->dpy, False);
}

int GammaDisplay::CrtcCount() const {
    std::lock_guard<std::mutex> g(impl_->lock);
    return static_cast<int>(impl_->crtcs.size());
}

bool RestoreIdentityOn(const std::string& displayName) {
    Display* dpy = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!dpy) return false;
    int ev = 0, err = 0;
    bool ok = HasCrtcGamma(dpy, &ev, &err);
    if (ok) {
        LoadInto(dpy, ReadCrtcs(dpy), IdentityRamp());
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
    return ok;
}

}  // namespace platform
