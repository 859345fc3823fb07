#pragma once
// The notification-area icon on a Linux desktop: a StatusNotifierItem when
// the session has a StatusNotifierWatcher, else an icon docked into the
// XEmbed system tray. The icon follows the desktop: it moves to a watcher
// that appears later, registers again when a panel restarts, and sits in the
// XEmbed tray while no watcher has it.
#include "platform/TrayHost.h"

#include <memory>
#include <string>

namespace platform {

class EventLoop;

class FreedesktopTray : public ITrayHost {
public:
    FreedesktopTray(EventLoop& loop, const std::string& displayName);
    ~FreedesktopTray() override;
    FreedesktopTray(const FreedesktopTray&) = delete;
    FreedesktopTray& operator=(const FreedesktopTray&) = delete;

    Kind Add(const std::string& title, std::vector<TrayIconImage> icons, std::vector<TrayMenuItem> menu,
             Callbacks callbacks) override;
    void Remove() override;
    Kind Current() const override;
    void SetToolTip(const std::string& text) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
