#pragma once
// The program's one notification-area icon: a StatusNotifierItem when the
// desktop has a StatusNotifierWatcher, else an icon docked into the XEmbed
// system tray. A left click (or activation) and the menu's exit command come
// back as callbacks on the UI thread; the XEmbed tray and panels that ask the
// item for its menu get the right-click position instead, where the program
// shows its own popup menu. The icon follows the desktop: it moves to a
// StatusNotifierWatcher that appears later, registers again when a panel
// restarts, and sits in the XEmbed tray while no watcher has it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class EventLoop;
struct TrayIconImage;
struct TrayMenuItem;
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
    enum class Kind { None, StatusNotifier, XEmbed };
    struct Callbacks {
        std::function<void()> leftClick;
        std::function<void(int x, int y)> showMenu;
        std::function<void(int id)> menuCommand;
        // Shows the tooltip at this screen position; an empty text hides it.
        // Only where the tray host draws none (the XEmbed tray).
        std::function<void(const std::string& text, int x, int y)> showToolTip;
    };

    TrayIcon(platform::EventLoop& loop, const std::string& displayName);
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
