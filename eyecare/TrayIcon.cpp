/*
 * Owns the one tray icon and picks its host in Add. A StatusNotifier item is offered first; when
 * Start does not report it taken, the XEmbed tray is tried. Bus-thread callbacks are posted to the
 * event loop. Watcher changes reach Impl through a weak pointer, so a task that arrives after the
 * icon is gone does nothing. WatcherChanged then moves the icon between the two hosts. For XEmbed,
 * Hover drives a delayed, program-drawn tooltip; SetToolTip keeps the text for both hosts.
 */
#include "eyecare/TrayIcon.h"

#include "i18n/Translate.h"
#include "platform/EventLoop.h"
#include "platform/StatusNotifier.h"
#include "platform/XEmbedTray.h"
#include "resources/Resources.h"
#include "uilib/skin/ImageLoader.h"

#include <json/json.h>

namespace {

constexpr int kTrayIconId = 103;
constexpr int kMenuId = 104;
constexpr uint32_t kToolTipDelayMs = 500;

}  // namespace

// Sizes that are missing or fail to decode are skipped, so the result may have fewer than six
// images, or none.
std::vector<platform::TrayIconImage> LoadTrayIconImages() {
    std::vector<platform::TrayIconImage> icons;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        const res::ResourceBytes bytes = res::FindIcon(kTrayIconId, size);
        platform::TrayIconImage icon;
        if (bytes.data && UiLib::DecodeImageArgb(bytes.data, bytes.size, icon.argb, icon.width, icon.height))
            icons.push_back(std::move(icon));
    }
    return icons;
}

// Expects an object whose "items" array holds entries with an int "id" and a string "text". A
// parse failure, a non-object root or a missing array gives an empty list. Malformed entries are
// skipped one by one, and the rest keep their order.
std::vector<platform::TrayMenuItem> ParseTrayMenu(const std::string& json) {
    std::vector<platform::TrayMenuItem> items;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors) || !root.isObject()) return items;
    const Json::Value& list = root["items"];
    if (!list.isArray()) return items;
    for (const Json::Value& item : list) {
        if (!item.isObject() || !item["id"].isInt() || !item["text"].isString()) continue;
        items.push_back({item["id"].asInt(), i18n::Tr(item["text"].asString().c_str())});
    }
    return items;
}

std::vector<platform::TrayMenuItem> LoadTrayMenu() {
    const res::ResourceBytes bytes = res::FindResource("MENU", kMenuId);
    if (!bytes.data) return {};
    // The bytes are copied with their length, so no terminating NUL is needed.
    return ParseTrayMenu(std::string(reinterpret_cast<const char*>(bytes.data), bytes.size));
}

struct TrayIcon::Impl {
    platform::EventLoop& loop;
    std::string displayName;
    std::unique_ptr<platform::StatusNotifier> sni;
    std::unique_ptr<platform::XEmbedTray> xembed;
    Kind kind = Kind::None;
    Callbacks callbacks;
    std::vector<platform::TrayIconImage> icons;
    std::string toolTip;
    platform::EventLoop::TimerId tipTimer = 0;
    // Tasks posted from the bus thread run only while the icon exists.
    std::shared_ptr<Impl*> self = std::make_shared<Impl*>(this);

    Impl(platform::EventLoop& l, std::string d) : loop(l), displayName(std::move(d)) {}

    // Does nothing when an XEmbed tray already exists. If the tray fails to open, it is dropped
    // and kind becomes None.
    void StartXEmbed() {
        if (xembed) return;
        xembed = std::make_unique<platform::XEmbedTray>(displayName);
        if (!xembed->Ok()) {
            xembed.reset();
            kind = Kind::None;
            return;
        }
        platform::XEmbedTray* tray = xembed.get();
        // The watcher captures the raw tray pointer. StopXEmbed unwatches the fd before destroying
        // the tray, and that order must be kept.
        loop.WatchFd(tray->EventFd(), [tray] { tray->ProcessEvents(); });
        // Docked now or later, when a tray appears: the icon is there either way.
        tray->Start(icons, {callbacks.leftClick, callbacks.showMenu, [this](bool over, int x, int y) { Hover(over, x, y); }});
        kind = Kind::XEmbed;
    }

    // The XEmbed tray has no tooltips of its own: the program shows one
    // after the pointer rests on the icon for a moment.
    void Hover(bool over, int x, int y) {
        // Any pending tip is cancelled first, so only the latest hover position can show.
        if (tipTimer) loop.KillTimer(tipTimer);
        tipTimer = 0;
        if (!callbacks.showToolTip) return;
        if (!over) {
            callbacks.showToolTip({}, 0, 0);
            return;
        }
        // The tooltip appears after 500 ms unless another Hover call comes first. The callback
        // clears tipTimer, so a later Hover does not kill a finished timer.
        tipTimer = loop.AddTimer(kToolTipDelayMs, [this, x, y] {
            tipTimer = 0;
            callbacks.showToolTip(ToolTipLine(), x, y);
        }, false);
    }

    std::string ToolTipLine() const {
        // Without stored text the line is just the program name; otherwise the translated format
        // wraps the text.
        return toolTip.empty() ? "Tavolen" : i18n::TrFormat("Tavolen：%s", toolTip.c_str());
    }

    void StopXEmbed() {
        // Hover(false) cancels the timer and hides the tip, even when no XEmbed tray exists.
        Hover(false, 0, 0);
        if (!xembed) return;
        loop.UnwatchFd(xembed->EventFd());
        xembed->Stop();
        xembed.reset();
    }

    // A watcher took the item (the XEmbed icon goes, or never comes), or the
    // one that had it went away (the XEmbed tray shows the icon meanwhile).
    void WatcherChanged(bool registered) {
        // Ignored once the notifier is gone, whether after Remove or after a failed start.
        if (!sni) return;
        if (registered) {
            StopXEmbed();
            kind = Kind::StatusNotifier;
        } else if (kind != Kind::XEmbed) {
            StartXEmbed();
        }
    }
};

TrayIcon::TrayIcon(platform::EventLoop& loop, const std::string& displayName)
    : impl_(std::make_unique<Impl>(loop, displayName)) {}

TrayIcon::~TrayIcon() { Remove(); }

TrayIcon::Kind TrayIcon::Add(Callbacks callbacks) {
    Impl& d = *impl_;
    // A second Add returns the current kind and ignores the new callbacks.
    if (d.kind != Kind::None) return d.kind;
    d.callbacks = std::move(callbacks);
    d.icons = LoadTrayIconImages();
    std::vector<platform::TrayMenuItem> menu = LoadTrayMenu();
    platform::EventLoop* loop = &d.loop;
    const Callbacks& cb = d.callbacks;

    // The bus thread hands every callback over to the UI thread.
    d.sni = std::make_unique<platform::StatusNotifier>();
    platform::StatusNotifier::Callbacks sc;
    // Each handler copies its own std::function, so the bus thread never reads d.callbacks.
    sc.activate = [loop, cb = cb.leftClick] {
        if (cb) loop->Post(cb);
    };
    sc.contextMenu = [loop, cb = cb.showMenu](int x, int y) {
        if (cb) loop->Post([cb, x, y] { cb(x, y); });
    };
    sc.menuItem = [loop, cb = cb.menuCommand](int id) {
        if (cb) loop->Post([cb, id] { cb(id); });
    };
    // Holds only a weak pointer. Once Impl is destroyed its self pointer dies, lock() fails, and
    // the posted task does nothing.
    sc.registered = [loop, alive = std::weak_ptr<Impl*>(d.self)](bool registered) {
        loop->Post([alive, registered] {
            if (auto impl = alive.lock()) (*impl)->WatcherChanged(registered);
        });
    };
    const bool taken = d.sni->Start("Tavolen", d.icons, menu, std::move(sc));
    // A notifier that is not running is dropped, so WatcherChanged and SetToolTip skip it.
    if (!d.sni->Running()) d.sni.reset();
    // Applies a tooltip that was set before Add.
    if (d.sni) d.sni->SetToolTip(d.toolTip);
    if (taken)
        d.kind = Kind::StatusNotifier;
    else
        d.StartXEmbed();
    return d.kind;
}

// Also runs from the destructor. Resetting kind to None lets Add run again.
void TrayIcon::Remove() {
    Impl& d = *impl_;
    if (d.sni) {
        d.sni->Stop();
        d.sni.reset();
    }
    d.StopXEmbed();
    d.kind = Kind::None;
}

TrayIcon::Kind TrayIcon::Current() const { return impl_->kind; }

std::string TrayIcon::ToolTipLine() const { return impl_->ToolTipLine(); }

void TrayIcon::SetToolTip(const std::string& text) {
    Impl& d = *impl_;
    // Kept even with no host, for a later Add or the XEmbed tooltip.
    d.toolTip = text;
    if (d.sni) d.sni->SetToolTip(text);
}
