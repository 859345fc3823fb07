#pragma once
// The program's one notification-area icon: its picture, menu and tooltip
// given to the platform's tray host. A left click (or activation) and the
// menu's exit command come back as callbacks on the UI thread; hosts that
// leave the menu to the program give the right-click position instead, where
// the program shows its own popup menu, and where the host draws no tooltip
// the program shows its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/TrayHost.h"

namespace platform {
class EventLoop;
}  // namespace platform

// Icon resource 103 at every embedded size, decoded.
std::vector<platform::TrayIconImage> LoadTrayIconImages();
// Menu resource 104: the items of its pop-up; empty when it cannot be read.
std::vector<platform::TrayMenuItem> LoadTrayMenu();
// Parses the menu resource's JSON text (pop-up "m" with its items), the
// items' texts in the interface language.
std::vector<platform::TrayMenuItem> ParseTrayMenu(const std::string& json);

class TrayIcon {
public:
    using Kind = platform::ITrayHost::Kind;
    struct Callbacks {
        std::function<void()> leftClick;
        std::function<void(int x, int y)> showMenu;
        std::function<void(int id)> menuCommand;
        // Shows the tooltip at this screen position; an empty text hides it.
        // Only where the tray host draws none (the XEmbed tray).
        std::function<void(const std::string& text, int x, int y)> showToolTip;
    };

    // `host`: the platform's notification area (may be null: no icon).
    TrayIcon(platform::EventLoop& loop, std::unique_ptr<platform::ITrayHost> host);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Adds the icon once; returns which kind of tray took it.
    Kind Add(Callbacks callbacks);
    // Removes it (exit sequence).
    void Remove();
    Kind Current() const;
    // What the icon's tooltip says below the program's name: the state of
    // protection.
    void SetToolTip(const std::string& text);
    // The tooltip as the program draws it where the tray draws none.
    std::string ToolTipLine() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
