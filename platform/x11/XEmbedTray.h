#pragma once
// The notification-area icon for desktops without a StatusNotifierWatcher:
// a small window docked into the XEmbed system tray (_NET_SYSTEM_TRAY_S0).
// When no tray runs yet it waits for one to appear (MANAGER announcement)
// and docks then. Runs on the UI thread through its connection's descriptor.
#include "platform/TrayTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class XEmbedTray {
public:
    struct Callbacks {
        std::function<void()> leftClick;                // left button released on the icon
        std::function<void(int x, int y)> rightClick;   // right button released: screen position
        // The pointer came onto the icon (true, at this screen position) or
        // left it, or a button was pressed on it (false).
        std::function<void(bool over, int x, int y)> hover;
    };

    explicit XEmbedTray(const std::string& displayName = std::string());
    ~XEmbedTray();
    XEmbedTray(const XEmbedTray&) = delete;
    XEmbedTray& operator=(const XEmbedTray&) = delete;

    bool Ok() const;
    // Creates the icon window and docks it when a tray exists; true when docked.
    bool Start(std::vector<TrayIconImage> icons, Callbacks callbacks);
    // Removes the icon from the tray.
    void Stop();
    bool Docked() const;
    int EventFd() const;
    void ProcessEvents();
    // The icon window (for tests), 0 before Start.
    unsigned long IconWindow() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
