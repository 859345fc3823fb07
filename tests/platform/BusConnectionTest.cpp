// Which bus the program reaches: an explicit address, the session bus the
// environment announces, and nothing (without starting a helper) when the
// session announces none.
#include "platform/linux/BusConnection.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DbusDaemon.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(BusConnection, NoAnnouncedSessionBusMeansNoConnectionAndNoAutolaunch) {
    testsupport::TempDir dir;
    // A dbus-launch that leaves a mark if anything starts it.
    const std::string fake = dir.Path() + "/dbus-launch";
    std::ofstream(fake) << "#!/bin/sh\ntouch '" << dir.Path() << "/launched'\nexit 1\n";
    chmod(fake.c_str(), 0755);
    setenv("PATH", (dir.Path() + ":" + std::getenv("PATH")).c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);  // no "bus" socket in it
    setenv("DISPLAY", ":99", 1);                         // GLib autolaunches only under X
    EXPECT_EQ(platform::OpenBus(G_BUS_TYPE_SESSION, ""), nullptr);
    EXPECT_FALSE(Exists(dir.Path() + "/launched"));
}

TEST(BusConnection, AnnouncedSessionBusAndExplicitAddressConnect) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    GDBusConnection* direct = platform::OpenBus(G_BUS_TYPE_SESSION, bus.Address());
    ASSERT_NE(direct, nullptr);
    EXPECT_FALSE(g_dbus_connection_is_closed(direct));
    g_object_unref(direct);

    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
    GDBusConnection* session = platform::OpenBus(G_BUS_TYPE_SESSION, "");
    ASSERT_NE(session, nullptr);
    EXPECT_NE(g_dbus_connection_get_unique_name(session), nullptr);
    g_object_unref(session);
}
