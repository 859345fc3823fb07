// The lock answer against private buses with stand-ins for logind and the
// screen saver that the test toggles.
#include "platform/SessionLock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DbusDaemon.h"
#include "tests/support/FakeDbusService.h"

#include <atomic>
#include <gio/gio.h>
#include <gtest/gtest.h>

namespace {

// A screen saver or logind stand-in whose lock state the test sets.
struct LockService {
    // One fake serves both kinds of lock state. The first handler answers a method call such as
    // GetActive with a (b) tuple, and the second answers a property read such as LockedHint with a
    // bare boolean. Both count queries in asked. active and asked are declared before service, so
    // they exist before the service whose handlers read them.
    LockService(const std::string& address, const char* name, const char* path, const char* xml)
        : service(address, name, path, xml,
                  [this](const std::string&, GVariant*) {
                      ++asked;
                      return g_variant_new("(b)", active.load());
                  },
                  [this](const std::string&) {
                      ++asked;
                      return g_variant_new_boolean(active.load());
                  }) {}
    // Sends a signal from the service's connection (its sender owns the name).
    void Emit(const char* path, const char* iface, const char* member, GVariant* args) {
        // A null destination broadcasts the signal. The flush makes sure it has left the
        // connection before the test starts waiting for its effect.
        g_dbus_connection_emit_signal(service.Connection(), nullptr, path, iface, member, args, nullptr);
        g_dbus_connection_flush_sync(service.Connection(), nullptr, nullptr);
    }
    std::atomic<bool> active{false};
    std::atomic<int> asked{0};
    testsupport::FakeDbusService service;
};

// Introspection data for a screen saver whose only member is GetActive, returning a boolean.
const char* kScreenSaverXml =
    "<node><interface name='org.freedesktop.ScreenSaver'>"
    "<method name='GetActive'><arg type='b' direction='out'/></method></interface></node>";
// Introspection data for a logind session exposing only the read-only LockedHint property.
const char* kLogindXml =
    "<node><interface name='org.freedesktop.login1.Session'>"
    "<property name='LockedHint' type='b' access='read'/></interface></node>";

}  // namespace

TEST(SessionLock, NothingToAskMeansNotLocked) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    // The system bus address is unreachable and the session bus has no screen saver, so there is
    // nothing to ask and the answer is 0.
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
        // With the service present, each call reflects its current state, so the answers follow
        // every toggle.
        EXPECT_EQ(lock.IsDesktopLocked(), 0);
        saver.active = true;
        EXPECT_EQ(lock.IsDesktopLocked(), 1);
        saver.active = false;
        EXPECT_EQ(lock.IsDesktopLocked(), 0);
        saver.active = true;
        lastAnswer = lock.IsDesktopLocked();
    }
    EXPECT_EQ(lastAnswer, 1);
    // The service is gone, yet the answer stays at the last value it gave rather than falling back
    // to 0.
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
    // logind sits on the system bus and the screen saver on the session bus, and both services are
    // present.
    platform::SessionLock lock(system.Address(), session.Address());
    saver.active = true;  // logind says unlocked, and it is asked first
    // The screen saver says locked, but logind is asked first, and its unlocked answer is the one
    // returned.
    EXPECT_EQ(lock.IsDesktopLocked(), 0);
    logind.active = true;
    EXPECT_EQ(lock.IsDesktopLocked(), 1);
}

// What the watch told, from its own thread.
struct Told {
    // Both fields are atomic because the sink runs on the watch's thread. last stays -1 until the
    // first report arrives.
    std::atomic<int> count{0};
    std::atomic<int> last{-1};
    // The sink captures this, so the Told object must outlive the watch that calls it.
    std::function<void(int)> Sink() {
        return [this](int locked) {
            last = locked;
            ++count;
        };
    }
};

TEST(SessionLockWatch, ScreenSaverSignalsAreToldAndAnsweredWithoutAsking) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    LockService saver(bus.Address(), "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", kScreenSaverXml);
    platform::SessionLock lock("unix:path=/nonexistent/bus", bus.Address());
    Told told;
    lock.Watch(told.Sink());
    // The watch asks once on its own at start, before any signal arrives.
    ASSERT_TRUE(testsupport::WaitFor([&] { return saver.asked > 0; }, 5000));  // the first answer
    saver.active = true;
    saver.Emit("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
               g_variant_new("(b)", TRUE));
    ASSERT_TRUE(testsupport::WaitFor([&] { return told.count == 1; }, 5000));
    EXPECT_EQ(told.last, 1);
    const int asked = saver.asked;
    // Once a signal has told the state, repeated calls answer from it without querying the
    // service. asked does not move over ten calls.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(lock.IsDesktopLocked(), 1);
    EXPECT_EQ(saver.asked, asked);
    saver.active = false;
    saver.Emit("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
               g_variant_new("(b)", FALSE));
    ASSERT_TRUE(testsupport::WaitFor([&] { return told.count == 2; }, 5000));
    EXPECT_EQ(told.last, 0);
    // The unlock signal updates both the sink and the stored answer.
    EXPECT_EQ(lock.IsDesktopLocked(), 0);
}

TEST(SessionLockWatch, AnyLogindSessionChangeAsksTheOwnSessionAgain) {
    testsupport::DbusDaemon system, session;
    ASSERT_TRUE(system.Ok());
    ASSERT_TRUE(session.Ok());
    LockService logind(system.Address(), "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
                       kLogindXml);
    platform::SessionLock lock(system.Address(), session.Address());
    Told told;
    lock.Watch(told.Sink());
    // The watch reads LockedHint once before any change is sent.
    ASSERT_TRUE(testsupport::WaitFor([&] { return logind.asked > 0; }, 5000));
    logind.active = true;
    // logind sends the change on the session's own path, not on "auto".
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&changed, "{sv}", "LockedHint", g_variant_new_boolean(TRUE));
    // The signal's LockedHint value is carried, but the test counts reads of the auto session
    // through asked, not just the value.
    logind.Emit("/org/freedesktop/login1/session/_32", "org.freedesktop.DBus.Properties", "PropertiesChanged",
                g_variant_new("(sa{sv}as)", "org.freedesktop.login1.Session", &changed, nullptr));
    ASSERT_TRUE(testsupport::WaitFor([&] { return told.count == 1; }, 5000));
    EXPECT_EQ(told.last, 1);
    EXPECT_EQ(lock.IsDesktopLocked(), 1);
    // Another interface's change on the same object is no reason to ask; the
    // session's next change, sent after it, marks when it would have been.
    const int asked = logind.asked;
    GVariantBuilder other;
    g_variant_builder_init(&other, G_VARIANT_TYPE("a{sv}"));
    logind.Emit("/org/freedesktop/login1/session/_32", "org.freedesktop.DBus.Properties", "PropertiesChanged",
                g_variant_new("(sa{sv}as)", "org.freedesktop.login1.Seat", &other, nullptr));
    // The Seat-interface change was sent first and should cause no read. The Session change that
    // follows is the next one.
    logind.active = false;
    GVariantBuilder unlocked;
    g_variant_builder_init(&unlocked, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&unlocked, "{sv}", "LockedHint", g_variant_new_boolean(FALSE));
    logind.Emit("/org/freedesktop/login1/session/_32", "org.freedesktop.DBus.Properties", "PropertiesChanged",
                g_variant_new("(sa{sv}as)", "org.freedesktop.login1.Session", &unlocked, nullptr));
    ASSERT_TRUE(testsupport::WaitFor([&] { return told.count == 2; }, 5000));
    EXPECT_EQ(told.last, 0);
    // After the two signals, asked has risen by exactly one, so only the Session change led to a
    // read.
    EXPECT_EQ(logind.asked, asked + 1);
}
