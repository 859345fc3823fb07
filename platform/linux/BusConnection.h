#pragma once
// Opens a D-Bus connection: a private one to `address` when given (tests
// point at their own daemons), else the shared session or system bus. A
// session bus is only used when the session announces one (its address in
// the environment, or the per-user socket in the runtime folder); there is
// no autolaunch, which would fork a helper on every retry and start a bus
// no panel or screen locker listens on.
#include <gio/gio.h>
#include <string>

namespace platform {

// A new reference, or null when the bus cannot be reached.
GDBusConnection* OpenBus(GBusType type, const std::string& address);

}  // namespace platform
