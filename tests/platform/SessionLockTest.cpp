// The lock answer against private buses with stand-ins for logind and the
// screen saver that the test toggles.
#include "platform/SessionLock.h"
#include "tests/support/DbusDaemon.h"
#include "tests/support/FakeDbusService.h"

#include <atomic>
#include <gio/gio.h>
#include <gtest/gtest.h>

namespace {

// A screen saver or logind stand-in whose lock state the test sets.
struct LockService {
    LockService(const std::string& address, const char* name, const char* path, const char* xml)
        : service(address, name, path, xml,
                  [this](const std::string&, GVariant*) { return g_variant_new("(b)", active.load()); },
                  [this](const std::string&) { return g_variant_new_boolean(active.load()); }) {}
    std::atomic<bool> active{false};
    testsupport::FakeDbusService service;
};

const char* kScreenSaverXml =
    "<node><interface name='org.freedesktop.ScreenSaver'>"
    "<method name='GetActive'><arg type='b' direction='out'/></method></interface></node>";
const char* kLogindXml =
    "<node><interface name='org.freedesktop.login1.Session'>"
    "<property name='LockedHint' type='b' access='read'/></interface></node>";

}  // namespace

TEST(SessionLock, NothingToAskMeansNotLocked) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    platform::SessionLock lock("unix:path=/nonexistent/bus", bus.Address());
    EXPECT_EQ(lock.IsDesktopLocked(), 0);
}

TEST(SessionLock, ScreenSaverAnswersAndTheLastAnswerStands) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    platform::SessionLock lock("unix:path=/nonexistent/bus", bus.Address());
    int lastAnswer = 0;
    {
        LockService saver(bus.Address(), "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                          kScreenSaverXml);
        EXPECT_EQ(lock.IsDesktopLocked(), 0);
        saver.active = true;
        EXPECT_EQ(lock.IsDesktopLocked(), 1);
        saver.active = false;
        EXPECT_EQ(lock.IsDesktopLocked(), 0);
        saver.active = true;
        lastAnswer = lock.IsDesktopLocked();
    }
    EXPECT_EQ(lastAnswer, 1);
    EXPECT_EQ(lock.IsDesktopLocked(), 1);  // the service is gone: keep the last answer
}

TEST(SessionLock, LogindComesFirst) {
    testsupport::DbusDaemon system, session;
    ASSERT_TRUE(system.Ok());
    ASSERT_TRUE(session.Ok());
    LockService logind(system.Address(), "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
                       kLogindXml);
    LockService saver(session.Address(), "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                      kScreenSaverXml);
    platform::SessionLock lock(system.Address(), session.Address());
    saver.active = true;  // logind says unlocked, and it is asked first
    EXPECT_EQ(lock.IsDesktopLocked(), 0);
    logind.active = true;
    EXPECT_EQ(lock.IsDesktopLocked(), 1);
}
