#include "eyecare/TrayIcon.h"

#include "platform/EventLoop.h"
#include "platform/StatusNotifier.h"
#include "platform/XEmbedTray.h"
#include "resources/Resources.h"
#include "uilib/skin/ImageLoader.h"

#include <json/json.h>

namespace {

constexpr int kTrayIconId = 103;
constexpr int kMenuId = 104;

}  // namespace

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
        items.push_back({item["id"].asInt(), item["text"].asString()});
    }
    return items;
}

std::vector<platform::TrayMenuItem> LoadTrayMenu() {
    const res::ResourceBytes bytes = res::FindResource("MENU", kMenuId);
    if (!bytes.data) return {};
    return ParseTrayMenu(std::string(reinterpret_cast<const char*>(bytes.data), bytes.size));
}

struct TrayIcon::Impl {
    platform::EventLoop& loop;
    std::string displayName;
    std::unique_ptr<platform::StatusNotifier> sni;
    std::unique_ptr<platform::XEmbedTray> xembed;
    Kind kind = Kind::None;

    Impl(platform::EventLoop& l, std::string d) : loop(l), displayName(std::move(d)) {}
};

TrayIcon::TrayIcon(platform::EventLoop& loop, const std::string& displayName)
    : impl_(std::make_unique<Impl>(loop, displayName)) {}

TrayIcon::~TrayIcon() { Remove(); }

TrayIcon::Kind TrayIcon::Add(Callbacks callbacks) {
    Impl& d = *impl_;
    if (d.kind != Kind::None) return d.kind;
    std::vector<platform::TrayIconImage> icons = LoadTrayIconImages();
    std::vector<platform::TrayMenuItem> menu = LoadTrayMenu();
    platform::EventLoop* loop = &d.loop;

    // The bus thread hands every callback over to the UI thread.
    d.sni = std::make_unique<platform::StatusNotifier>();
    platform::StatusNotifier::Callbacks sc;
    sc.activate = [loop, cb = callbacks.leftClick] {
        if (cb) loop->Post(cb);
    };
    sc.contextMenu = [loop, cb = callbacks.showMenu](int x, int y) {
        if (cb) loop->Post([cb, x, y] { cb(x, y); });
    };
    sc.menuItem = [loop, cb = callbacks.menuCommand](int id) {
        if (cb) loop->Post([cb, id] { cb(id); });
    };
    if (d.sni->Start("Tavolen", icons, menu, std::move(sc))) {
        d.kind = Kind::StatusNotifier;
        return d.kind;
    }
    d.sni.reset();

    d.xembed = std::make_unique<platform::XEmbedTray>(d.displayName);
    if (!d.xembed->Ok()) {
        d.xembed.reset();
        return d.kind;
    }
    platform::XEmbedTray* tray = d.xembed.get();
    d.loop.WatchFd(tray->EventFd(), [tray] { tray->ProcessEvents(); });
    // Docked now or later, when a tray appears: the icon is there either way.
    tray->Start(std::move(icons), {callbacks.leftClick, callbacks.showMenu});
    d.kind = Kind::XEmbed;
    return d.kind;
}

void TrayIcon::Remove() {
    Impl& d = *impl_;
    if (d.sni) {
        d.sni->Stop();
        d.sni.reset();
    }
    if (d.xembed) {
        d.loop.UnwatchFd(d.xembed->EventFd());
        d.xembed->Stop();
        d.xembed.reset();
    }
    d.kind = Kind::None;
}

TrayIcon::Kind TrayIcon::Current() const { return impl_->kind; }
