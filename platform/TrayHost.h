#pragma once
// The platform side of the notification-area icon: puts the icon and its
// menu where the desktop shows such icons and reports what the user does
// with it. Callbacks run on the UI thread.
#include "platform/TrayTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class ITrayHost {
public:
    // NotifyIcon: the Windows notification area (Shell_NotifyIconW).
    enum class Kind { None, StatusNotifier, XEmbed, NotifyIcon };
    struct Callbacks {
        std::function<void()> activate;
        // Where the host leaves the menu to the program: the screen position.
        std::function<void(int x, int y)> showMenu;
        std::function<void(int id)> menuItem;
        // Where the host draws no tooltip: the pointer came onto the icon
        // (true, at this screen position), left it, or pressed on it.
        std::function<void(bool over, int x, int y)> hover;
    };

    virtual ~ITrayHost() = default;
    // Shows the icon once; returns which kind of tray took it (None: no tray
    // now, though one may take it later).
    virtual Kind Add(const std::string& title, std::vector<TrayIconImage> icons, std::vector<TrayMenuItem> menu,
                     Callbacks callbacks) = 0;
    virtual void Remove() = 0;
    virtual Kind Current() const = 0;
    // The tooltip line below the title, where the host draws tooltips.
    virtual void SetToolTip(const std::string& text) = 0;
};

}  // namespace platform
