#pragma once
// Real desktop parts for whole-program tests, each started on a test display
// and ended with its object: the openbox window manager, the XEmbed trays of
// tint2 and trayer, xfce4-panel with its systray plugin.
#include "tests/support/ChildProcess.h"

#include <map>
#include <memory>
#include <string>

namespace testsupport {

// Openbox managing `display`, once it has announced itself (null when it
// did not within a few seconds).
std::unique_ptr<ChildProcess> StartOpenbox(const std::string& display);

// trayer, a GTK XEmbed tray 24 pixels high at the top right; null when no
// tray came up.
std::unique_ptr<ChildProcess> StartTrayer(const std::string& display);

// tint2 with a panel of only its system tray at the top of the screen; its
// configuration goes into `folder`. It starts its tray only under a window
// manager.
std::unique_ptr<ChildProcess> StartTint2(const std::string& display, const std::string& folder);

// xfce4-panel 4.18 with one panel at the top holding the systray plugin
// (XEmbed tray and StatusNotifierWatcher), on the session bus `busAddress`
// whose daemon was started with XDG_CONFIG_HOME=`configHome`; without a
// window manager and without the accessibility bus.
std::unique_ptr<ChildProcess> StartXfcePanel(const std::string& display, const std::string& configHome,
                                             const std::string& busAddress);
// Writes the panel's configuration into `configHome` (before the bus starts).
void WriteXfcePanelConfig(const std::string& configHome);
// The environment xfce4-panel runs in (also for `xfce4-panel -r`).
std::map<std::string, std::string> XfcePanelEnvironment(const std::string& display, const std::string& configHome,
                                                        const std::string& busAddress);

// Whether a window manager has announced itself (_NET_SUPPORTING_WM_CHECK).
bool HasWindowManager(const std::string& display);

// Waits until `selection` (for example "_NET_SYSTEM_TRAY_S0") has an owner.
bool WaitForSelectionOwner(const std::string& display, const std::string& selection, int timeoutMs);

}  // namespace testsupport
