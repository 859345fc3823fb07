/*
 * Hands the notification-area icon to the platform tray host. The icon images and the menu come
 * from resources, and the callbacks come from the caller. Impl owns the host and keeps the
 * callbacks and the tooltip text. The host's hover events come back into Impl::Hover, which uses
 * an event-loop timer to show the program's own tooltip after a delay. Add takes effect once.
 * Remove, which the destructor also runs, takes the icon away and hides any tooltip.
 */
#include "forms/TrayIcon.h"

#include "i18n/Translate.h"
#include "online/JsonReply.h"
#include "platform/EventLoop.h"
#include "resources/Resources.h"
#include "uilib/skin/ImageLoader.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace {

constexpr int kTrayIconId = 103;
constexpr int kMenuId = 104;
constexpr uint32_t kToolTipDelayMs = 500;

// A menu item's id: an integer number within int's range (the reader keeps
// non-negative numbers unsigned, negative ones signed).
bool ItemId(const nlohmann::json* v, int& id) {
    if (!v) return false;
    // E.g. 3000000000 is outside int's range and is rejected rather than wrapped.
    if (const auto* n = v->get_ptr<const nlohmann::json::number_unsigned_t*>(); n && std::in_range<int>(*n)) {
        id = static_cast<int>(*n);
        return true;
    }
    if (const auto* n = v->get_ptr<const nlohmann::json::number_integer_t*>(); n && std::in_range<int>(*n)) {
        id = static_cast<int>(*n);
        return true;
    }
    // Floats, strings, booleans and other values fail both checks.
    return false;
}

}  // namespace

std::vector<platform::TrayIconImage> LoadTrayIconImages() {
    std::vector<platform::TrayIconImage> icons;
    // Each size is looked up on its own. Sizes that are missing or fail to decode are skipped, so
    // the list may hold fewer than six images, or none.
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
    nlohmann::json root;
    // A parse failure, a missing "items" member or a non-array gives an empty menu.
    if (!ParseJsonReply(json, root)) return items;
    const nlohmann::json* list = JsonMember(root, "items");
    if (!list || !list->is_array()) return items;
    for (const nlohmann::json& item : *list) {
        int id = 0;
        const nlohmann::json* text = JsonMember(item, "text");
        // A bad item is skipped on its own; the others keep their order.
        if (!ItemId(JsonMember(item, "id"), id) || !text || !text->is_string()) continue;
        items.push_back({id, i18n::Tr(text->get_ptr<const nlohmann::json::string_t*>()->c_str())});
    }
    return items;
}

std::vector<platform::TrayMenuItem> LoadTrayMenu() {
    const res::ResourceBytes bytes = res::FindResource("MENU", kMenuId);
    if (!bytes.data) return {};
    // The resource bytes are copied with their explicit size, so they need no terminating NUL.
    return ParseTrayMenu(std::string(reinterpret_cast<const char*>(bytes.data), bytes.size));
}

struct TrayIcon::Impl {
    platform::EventLoop& loop;
    std::unique_ptr<platform::ITrayHost> host;
    Callbacks callbacks;
    std::string toolTip;
    platform::EventLoop::TimerId tipTimer = 0;

    Impl(platform::EventLoop& l, std::unique_ptr<platform::ITrayHost> h) : loop(l), host(std::move(h)) {}

    // Where the tray draws no tooltips of its own the program shows one
    // after the pointer rests on the icon for a moment.
    void Hover(bool over, int x, int y) {
        // Any pending timer is cancelled first, so only the latest hover can show a tooltip.
        if (tipTimer) loop.KillTimer(tipTimer);
        tipTimer = 0;
        if (!callbacks.showToolTip) return;
        if (!over) {
            // Leaving the icon hides the tooltip at once by passing an empty text.
            callbacks.showToolTip({}, 0, 0);
            return;
        }
        // The timer clears tipTimer before showing, so a later Hover will not kill a timer that
        // has already fired. The position is the one from this hover event.
        tipTimer = loop.AddTimer(kToolTipDelayMs, [this, x, y] {
            tipTimer = 0;
            callbacks.showToolTip(ToolTipLine(), x, y);
        }, false);
    }

    std::string ToolTipLine() const {
        // With no status text set, the tooltip is the plain program name.
        return toolTip.empty() ? "Tavolen" : i18n::TrFormat("Tavolen：%s", toolTip.c_str());
    }
};

TrayIcon::TrayIcon(platform::EventLoop& loop, std::unique_ptr<platform::ITrayHost> host)
    : impl_(std::make_unique<Impl>(loop, std::move(host))) {}

TrayIcon::~TrayIcon() { Remove(); }

TrayIcon::Kind TrayIcon::Add(Callbacks callbacks) {
    Impl& d = *impl_;
    // Without a host there is no icon, and the callbacks are not stored.
    if (!d.host) return Kind::None;
    // When the icon is already added, its kind is returned and the earlier callbacks stay in
    // place.
    if (d.host->Current() != Kind::None) return d.host->Current();
    d.callbacks = std::move(callbacks);
    platform::ITrayHost::Callbacks hc;
    hc.activate = d.callbacks.leftClick;
    hc.showMenu = d.callbacks.showMenu;
    hc.menuItem = d.callbacks.menuCommand;
    // Captures Impl by reference. Impl lives as long as the TrayIcon, through impl_.
    hc.hover = [&d](bool over, int x, int y) { d.Hover(over, x, y); };
    return d.host->Add("Tavolen", LoadTrayIconImages(), LoadTrayMenu(), std::move(hc));
}

void TrayIcon::Remove() {
    Impl& d = *impl_;
    if (d.host) d.host->Remove();
    // Runs even without a host: it cancels a pending tooltip timer and hides a shown tooltip.
    d.Hover(false, 0, 0);
}

TrayIcon::Kind TrayIcon::Current() const { return impl_->host ? impl_->host->Current() : Kind::None; }

std::string TrayIcon::ToolTipLine() const { return impl_->ToolTipLine(); }

void TrayIcon::SetToolTip(const std::string& text) {
    Impl& d = *impl_;
    // The text is stored even without a host, so ToolTipLine still reflects it.
    d.toolTip = text;
    if (d.host) d.host->SetToolTip(text);
}
