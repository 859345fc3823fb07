/*
 * Implements the tray host by offering a StatusNotifierItem first and, when no watcher takes it,
 * docking an XEmbed icon instead. Impl keeps the loop, callbacks, icons and tool tip so that
 * either backend can be started again later. StatusNotifier callbacks arrive on the bus thread and
 * are posted to the EventLoop; watcher changes reach WatcherChanged, which moves the icon between
 * the two backends. Add does nothing once a kind is set, and Remove, also run by the destructor,
 * stops both and resets kind to None.
 */
#include "platform/x11/FreedesktopTray.h"

#include "platform/EventLoop.h"
#include "platform/linux/StatusNotifier.h"
#include "platform/x11/XEmbedTray.h"

namespace platform {

struct FreedesktopTray::Impl {
    EventLoop& loop;
    std::string displayName;
    std::unique_ptr<StatusNotifier> sni;
    std::unique_ptr<XEmbedTray> xembed;
    Kind kind = Kind::None;
    Callbacks callbacks;
    std::vector<TrayIconImage> icons;
    std::string toolTip;
    // Tasks posted from the bus thread run only while the icon exists.
    std::shared_ptr<Impl*> self = std::make_shared<Impl*>(this);

    Impl(EventLoop& l, std::string d) : loop(l), displayName(std::move(d)) {}

    // Does nothing if an XEmbed tray already exists; on a failed connection it leaves xembed null
    // and kind None.
    void StartXEmbed() {
        if (xembed) return;
        xembed = std::make_unique<XEmbedTray>(displayName);
        if (!xembed->Ok()) {
            xembed.reset();
            kind = Kind::None;
            return;
        }
        XEmbedTray* tray = xembed.get();
        // The watch holds a raw tray pointer, so StopXEmbed must unwatch the descriptor before the
        // tray is destroyed.
        loop.WatchFd(tray->EventFd(), [tray] { tray->ProcessEvents(); });
        // Docked now or later, when a tray appears: the icon is there either way.
        tray->Start(icons, {callbacks.activate, callbacks.showMenu, callbacks.hover});
        kind = Kind::XEmbed;
    }

    void StopXEmbed() {
        if (!xembed) return;
        // A hover that may be under way is ended with (false, 0, 0) before the icon disappears.
        if (callbacks.hover) callbacks.hover(false, 0, 0);
        // Unwatching comes before reset; the other order would let the loop call ProcessEvents on
        // a freed tray.
        loop.UnwatchFd(xembed->EventFd());
        xembed->Stop();
        xembed.reset();
    }

    // A watcher took the item (the XEmbed icon goes, or never comes), or the
    // one that had it went away (the XEmbed tray shows the icon meanwhile).
    void WatcherChanged(bool registered) {
        // A registration task posted before Remove finds sni null here and changes nothing.
        if (!sni) return;
        if (registered) {
            StopXEmbed();
            kind = Kind::StatusNotifier;
        } else if (kind != Kind::XEmbed) {
            StartXEmbed();
        }
    }
};

FreedesktopTray::FreedesktopTray(EventLoop& loop, const std::string& displayName)
    : impl_(std::make_unique<Impl>(loop, displayName)) {}

FreedesktopTray::~FreedesktopTray() { Remove(); }

ITrayHost::Kind FreedesktopTray::Add(const std::string& title, std::vector<TrayIconImage> icons,
                                     std::vector<TrayMenuItem> menu, Callbacks callbacks) {
    Impl& d = *impl_;
    // A second Add returns the current kind and ignores its arguments.
    if (d.kind != Kind::None) return d.kind;
    d.callbacks = std::move(callbacks);
    d.icons = std::move(icons);
    EventLoop* loop = &d.loop;
    // Each lambda below copies its own std::function through its init-capture, so it does not
    // depend on this reference later.
    const Callbacks& cb = d.callbacks;

    // The bus thread hands every callback over to the UI thread.
    d.sni = std::make_unique<StatusNotifier>();
    StatusNotifier::Callbacks sc;
    sc.activate = [loop, cb = cb.activate] {
        if (cb) loop->Post(cb);
    };
    sc.contextMenu = [loop, cb = cb.showMenu](int x, int y) {
        if (cb) loop->Post([cb, x, y] { cb(x, y); });
    };
    sc.menuItem = [loop, cb = cb.menuItem](int id) {
        if (cb) loop->Post([cb, id] { cb(id); });
    };
    // Holds only a weak reference: a task that runs after Impl is destroyed finds the pointer
    // expired and does nothing.
    sc.registered = [loop, alive = std::weak_ptr<Impl*>(d.self)](bool registered) {
        loop->Post([alive, registered] {
            if (auto impl = alive.lock()) (*impl)->WatcherChanged(registered);
        });
    };
    const bool taken = d.sni->Start(title, d.icons, std::move(menu), std::move(sc));
    // A notifier that failed to run is dropped, which also makes WatcherChanged ignore it.
    if (!d.sni->Running()) d.sni.reset();
    // A tool tip set before Add is handed over here.
    if (d.sni) d.sni->SetToolTip(d.toolTip);
    // Not taken means no watcher yet: XEmbed shows the icon until a later registration moves it.
    if (taken)
        d.kind = Kind::StatusNotifier;
    else
        d.StartXEmbed();
    // None when neither backend could show the icon.
    return d.kind;
}

void FreedesktopTray::Remove() {
    Impl& d = *impl_;
    // sni is reset before the XEmbed tray stops, so registration tasks still queued return early
    // in WatcherChanged.
    if (d.sni) {
        d.sni->Stop();
        d.sni.reset();
    }
    d.StopXEmbed();
    d.kind = Kind::None;
}

ITrayHost::Kind FreedesktopTray::Current() const { return impl_->kind; }

void FreedesktopTray::SetToolTip(const std::string& text) {
    Impl& d = *impl_;
    // Stored so that a later Add passes it to the notifier; only a running notifier receives it at
    // once.
    d.toolTip = text;
    if (d.sni) d.sni->SetToolTip(text);
}

}  // namespace platform
