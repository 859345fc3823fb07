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

// Calls a method and waits at most `timeoutMs` for the answer. The reply (a
// new reference) or null; on null, `error` (when given) gets the error text.
// Services are never started for the call.
GVariant* CallMethod(GDBusConnection* conn, const char* name, const char* path, const char* iface,
                     const char* method, GVariant* args, const char* replyType, int timeoutMs,
                     std::string* error = nullptr);

}  // namespace platform
