#pragma once
// The notification-area icon as a StatusNotifierItem on the session bus
// (KDE, GNOME with the AppIndicator extension, XFCE, ...), with its menu
// exported as com.canonical.dbusmenu. The D-Bus side runs on a thread of its
// own (a GLib main loop that sleeps in poll at rest); the callbacks run on
// that thread, so the program posts them on to its UI thread.
#include "platform/TrayTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class StatusNotifier {
public:
    struct Callbacks {
        std::function<void()> activate;         // left click / activation
        std::function<void(int x, int y)> contextMenu;  // hosts that ask the item to show its menu
        std::function<void(int id)> menuItem;   // a menu item was chosen
        // A StatusNotifierWatcher took the item (true), or the one that had
        // it went away (false): a panel restarting, or a watcher starting
        // after us. The program shows its icon another way meanwhile.
        std::function<void(bool registered)> registered;
    };

    // Empty address: the session bus of the environment.
    explicit StatusNotifier(const std::string& busAddress = std::string());
    ~StatusNotifier();
    StatusNotifier(const StatusNotifier&) = delete;
    StatusNotifier& operator=(const StatusNotifier&) = delete;

    // Exports the item on the bus and registers it with the
    // StatusNotifierWatcher; true when a watcher took it within the timeout.
    // Without a watcher the item stays exported (Running) and registers as
    // soon as one appears, reporting through `registered`. False and nothing
    // left behind (not Running) when there is no bus at all.
    bool Start(const std::string& title, std::vector<TrayIconImage> icons, std::vector<TrayMenuItem> menu,
               Callbacks callbacks, int timeoutMs = 2000);
    // Takes the item off the bus (the icon disappears).
    void Stop();
    bool Running() const;
    // Whether a watcher has the item now.
    bool Registered() const;
    // The item's bus name, e.g. "org.kde.StatusNotifierItem-1234-1".
    std::string BusName() const;
    // The tooltip's second line (the title is the first); hosts are told.
    void SetToolTip(const std::string& text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
