#include "platform/x11/XEmbedTray.h"

#include "platform/x11/ClientMessage.h"
#include "platform/x11/XErrors.h"
#include "platform/x11/XProperty.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr long kSystemTrayRequestDock = 0;
constexpr int kDefaultSize = 22;
constexpr int kMinimumSize = 16;

}  // namespace

struct XEmbedTray::Impl {
    Display* dpy = nullptr;
    Window root = 0;
    Atom selection = 0, opcode = 0, manager = 0, trayVisual = 0, xembedInfo = 0, trayIconSize = 0;
    Window icon = 0;
    Window trayOwner = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    bool docked = false;
    bool started = false;
    std::vector<TrayIconImage> icons;
    Callbacks callbacks;
    int size = kDefaultSize;  // the square the icon window asks the tray for

    // The picture closest in size to the window, scaled by nearest neighbour.
    std::vector<uint32_t> Pixels(int w, int h) const {
        std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0);
        if (icons.empty()) return out;
        const TrayIconImage* best = &icons[0];
        for (const TrayIconImage& i : icons)
            if (std::abs(i.width - w) < std::abs(best->width - w)) best = &i;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = x * best->width / w, sy = y * best->height / h;
                out[static_cast<size_t>(y) * w + x] = best->argb[static_cast<size_t>(sy) * best->width + sx];
            }
        return out;
    }

    void Paint() {
        if (!icon) return;
        XWindowAttributes wa {};
        if (!XGetWindowAttributes(dpy, icon, &wa) || wa.width <= 0 || wa.height <= 0) return;
        const int w = wa.width, h = wa.height;
        std::vector<uint32_t> px = Pixels(w, h);
        const bool argb = depth == 32;
        // With an ARGB visual the tray blends our alpha; otherwise the
        // transparent parts are cut away with a shape mask.
        std::vector<uint32_t> data(px.size());
        std::vector<unsigned char> mask(static_cast<size_t>((w + 7) / 8) * h, 0);
        for (size_t i = 0; i < px.size(); ++i) {
            const uint32_t a = px[i] >> 24;
            uint32_t r = (px[i] >> 16) & 0xFF, g = (px[i] >> 8) & 0xFF, b = px[i] & 0xFF;
            if (argb) {
                r = r * a / 255;
                g = g * a / 255;
                b = b * a / 255;
                data[i] = (a << 24) | (r << 16) | (g << 8) | b;
            } else {
                data[i] = (r << 16) | (g << 8) | b;
                if (a >= 128) mask[(i / w) * ((w + 7) / 8) + (i % w) / 8] |= static_cast<unsigned char>(1 << (i % w % 8));
            }
        }
        XImage* img = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                   reinterpret_cast<char*>(data.data()), static_cast<unsigned>(w),
                                   static_cast<unsigned>(h), 32, 0);
        if (!img) return;
        GC gc = XCreateGC(dpy, icon, 0, nullptr);
        XPutImage(dpy, icon, gc, img, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
        XFreeGC(dpy, gc);
        img->data = nullptr;  // owned by the vector
        XDestroyImage(img);
        if (!argb) {
            Pixmap shape = XCreateBitmapFromData(dpy, icon, reinterpret_cast<char*>(mask.data()),
                                                 static_cast<unsigned>(w), static_cast<unsigned>(h));
            XShapeCombineMask(dpy, icon, ShapeBounding, 0, 0, shape, ShapeSet);
            XFreePixmap(dpy, shape);
        }
        XFlush(dpy);
    }

    // The visual the tray asks icons to use, if it is a 32-bit one.
    void ChooseVisual() {
        visual = DefaultVisual(dpy, DefaultScreen(dpy));
        depth = DefaultDepth(dpy, DefaultScreen(dpy));
        colormap = 0;
        std::vector<long> id;
        if (trayOwner && ReadCardinals(dpy, trayOwner, trayVisual, XA_VISUALID, id, 1)) {
            XVisualInfo templ {};
            templ.visualid = static_cast<VisualID>(id[0]);
            int count = 0;
            XVisualInfo* vi = XGetVisualInfo(dpy, VisualIDMask, &templ, &count);
            if (vi && count > 0 && vi[0].depth == 32) {
                visual = vi[0].visual;
                depth = 32;
                colormap = XCreateColormap(dpy, root, visual, AllocNone);
            }
            if (vi) XFree(vi);
        }
    }

    // Trays built on GTK sockets size an icon from its normal hints alone:
    // without them it gets 1 pixel. The hints ask for a square of `size`.
    void AskForSize() {
        XSizeHints* hints = XAllocSizeHints();
        if (!hints) return;
        hints->flags = PMinSize | PBaseSize;
        hints->min_width = hints->min_height = size;
        hints->base_width = hints->base_height = size;
        XSetWMNormalHints(dpy, icon, hints);
        XFree(hints);
    }

    // The icon size a tray announces (_NET_SYSTEM_TRAY_ICON_SIZE), else ours.
    int AnnouncedSize() const {
        std::vector<long> s;
        if (trayOwner && ReadCardinals(dpy, trayOwner, trayIconSize, XA_CARDINAL, s, 1) && s[0] >= kMinimumSize &&
            s[0] <= 512)
            return static_cast<int>(s[0]);
        return kDefaultSize;
    }

    // The tray gave the icon its place: a panel taller or lower than asked
    // makes the icon follow its height, so that it stays a square.
    void Resized(int width, int height) {
        (void)width;
        const int side = std::max(height, kMinimumSize);
        if (side != size) {
            size = side;
            AskForSize();
        }
        Paint();
    }

    void CreateIcon() {
        XSetWindowAttributes a {};
        unsigned long mask = CWEventMask | CWBorderPixel | CWBackPixel;
        a.event_mask = ExposureMask | ButtonReleaseMask | ButtonPressMask | StructureNotifyMask | EnterWindowMask |
                       LeaveWindowMask;
        a.border_pixel = 0;
        a.background_pixel = 0;
        if (colormap) {
            a.colormap = colormap;
            mask |= CWColormap;
        }
        icon = XCreateWindow(dpy, root, 0, 0, static_cast<unsigned>(size), static_cast<unsigned>(size), 0, depth,
                             InputOutput, visual, mask, &a);
        // XEmbed version 0, not mapped until the tray embeds it.
        long info[2] = {0, 1};
        XChangeProperty(dpy, icon, xembedInfo, xembedInfo, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(info), 2);
        AskForSize();
        XStoreName(dpy, icon, "Tavolen");
        XClassHint hint {const_cast<char*>("tavolen"), const_cast<char*>("Tavolen")};
        XSetClassHint(dpy, icon, &hint);
    }

    void Dock() {
        trayOwner = XGetSelectionOwner(dpy, selection);
        if (!trayOwner) return;
        if (!icon) {
            ChooseVisual();
            size = AnnouncedSize();
            CreateIcon();
        }
        XSelectInput(dpy, trayOwner, StructureNotifyMask);
        SendClientMessage(dpy, trayOwner, NoEventMask, trayOwner, opcode,
                          {CurrentTime, kSystemTrayRequestDock, static_cast<long>(icon)});
        XSync(dpy, False);
        docked = true;
    }
};

XEmbedTray::XEmbedTray(const std::string& displayName) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    // The tray may destroy our icon with its own windows at any time; such
    // errors must not end the program.
    InstallXErrorHandlers();
    d.dpy = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!d.dpy) return;
    d.root = DefaultRootWindow(d.dpy);
    const std::string sel = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(d.dpy));
    d.selection = XInternAtom(d.dpy, sel.c_str(), False);
    d.opcode = XInternAtom(d.dpy, "_NET_SYSTEM_TRAY_OPCODE", False);
    d.manager = XInternAtom(d.dpy, "MANAGER", False);
    d.trayVisual = XInternAtom(d.dpy, "_NET_SYSTEM_TRAY_VISUAL", False);
    d.xembedInfo = XInternAtom(d.dpy, "_XEMBED_INFO", False);
    d.trayIconSize = XInternAtom(d.dpy, "_NET_SYSTEM_TRAY_ICON_SIZE", False);
    // A tray that starts later announces itself on the root window.
    XSelectInput(d.dpy, d.root, StructureNotifyMask);
}

XEmbedTray::~XEmbedTray() {
    Stop();
    if (impl_->colormap) XFreeColormap(impl_->dpy, impl_->colormap);
    if (impl_->dpy) XCloseDisplay(impl_->dpy);
}

bool XEmbedTray::Ok() const { return impl_->dpy != nullptr; }

bool XEmbedTray::Start(std::vector<TrayIconImage> icons, Callbacks callbacks) {
    Impl& d = *impl_;
    if (!d.dpy) return false;
    d.icons = std::move(icons);
    d.callbacks = std::move(callbacks);
    d.started = true;
    d.Dock();
    // The tray may embed the icon while Dock() waits for the server: the
    // events that come with it (reparent, map, configure, expose) are then
    // already read into Xlib's queue, and the connection never turns
    // readable for them. Without this the icon stays blank until some later
    // event.
    if (XQLength(d.dpy) > 0) ProcessEvents();
    return d.docked;
}

void XEmbedTray::Stop() {
    Impl& d = *impl_;
    if (!d.dpy || !d.icon) return;
    XDestroyWindow(d.dpy, d.icon);
    XSync(d.dpy, False);
    d.icon = 0;
    d.docked = false;
    d.started = false;
}

bool XEmbedTray::Docked() const { return impl_->docked; }

int XEmbedTray::EventFd() const { return impl_->dpy ? ConnectionNumber(impl_->dpy) : -1; }

unsigned long XEmbedTray::IconWindow() const { return impl_->icon; }

void XEmbedTray::ProcessEvents() {
    Impl& d = *impl_;
    if (!d.dpy) return;
    while (XPending(d.dpy) > 0) {
        XEvent ev;
        XNextEvent(d.dpy, &ev);
        switch (ev.type) {
            case Expose:
                if (ev.xexpose.window == d.icon && ev.xexpose.count == 0) d.Paint();
                break;
            case ConfigureNotify:
                if (ev.xconfigure.window == d.icon) d.Resized(ev.xconfigure.width, ev.xconfigure.height);
                break;
            case EnterNotify:
            case LeaveNotify:
                if (ev.xcrossing.window == d.icon && d.callbacks.hover)
                    d.callbacks.hover(ev.type == EnterNotify, ev.xcrossing.x_root, ev.xcrossing.y_root);
                break;
            case ButtonPress:
                if (ev.xbutton.window == d.icon && d.callbacks.hover) d.callbacks.hover(false, 0, 0);
                break;
            case ButtonRelease:
                if (ev.xbutton.window != d.icon) break;
                if (ev.xbutton.button == Button1 && d.callbacks.leftClick) d.callbacks.leftClick();
                if (ev.xbutton.button == Button3 && d.callbacks.rightClick)
                    d.callbacks.rightClick(ev.xbutton.x_root, ev.xbutton.y_root);
                break;
            case DestroyNotify:
                if (ev.xdestroywindow.window == d.icon) {
                    d.icon = 0;
                    d.docked = false;
                }
                // The tray went away: wait for the next one.
                if (ev.xdestroywindow.window == d.trayOwner) {
                    d.trayOwner = 0;
                    d.docked = false;
                }
                break;
            case ClientMessage:
                if (ev.xclient.window == d.root && ev.xclient.message_type == d.manager &&
                    static_cast<Atom>(ev.xclient.data.l[1]) == d.selection && d.started && !d.docked) {
                    if (d.icon) {
                        XDestroyWindow(d.dpy, d.icon);
                        d.icon = 0;
                    }
                    d.Dock();
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace platform
