#pragma once
// Real desktop parts for whole-program tests, each started on a test display
// and ended with its object: the openbox window manager, the XEmbed trays of
// tint2 and trayer, xfce4-panel with its systray plugin.
#include "tests/support/ChildProcess.h"

#include <memory>
#include <string>

namespace testsupport {

// Openbox managing `display`, once it has announced itself (null when it
// did not within a few seconds).
std::unique_ptr<ChildProcess> StartOpenbox(const std::string& display);

// Whether a window manager has announced itself (_NET_SUPPORTING_WM_CHECK).
bool HasWindowManager(const std::string& display);

// Waits until `selection` (for example "_NET_SYSTEM_TRAY_S0") has an owner.
bool WaitForSelectionOwner(const std::string& display, const std::string& selection, int timeoutMs);

}  // namespace testsupport
