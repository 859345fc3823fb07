// Idle reports from the compositor's idle notifications, against the test
// compositor, whose timers start again at each Input().
#include <gtest/gtest.h>

#include "platform/wayland/WaylandIdle.h"
#include "tests/wayland/TestCompositor.h"

#include <chrono>
#include <functional>
#include <poll.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the idle source's side of the UI loop until `done` or 5 s.
bool PumpUntil(platform::WaylandIdle& idle, const std::function<bool()>& done) {
    // The deadline is checked only between rounds, so a round can run past the 5 s by up to one 20
    // ms poll.
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (Clock::now() > end) return false;
        // The poll's result is ignored: it only paces the loop, and ProcessEvents runs each round
        // whether or not the descriptor became readable, so done() is rechecked at least every 20
        // ms.
        pollfd p{idle.EventFd(), POLLIN, 0};
        poll(&p, 1, 20);
        // A false from ProcessEvents ends the pump at once with whatever done() says then, instead
        // of waiting out the deadline.
        if (!idle.ProcessEvents()) return done();
    }
    return true;
}

TEST(WaylandIdleTest, ReportsIdleAfterTheThresholdThenActiveAtInputThenIdleAgain) {
    testsupport::TestCompositor c;
    ASSERT_TRUE(c.Ok());
    platform::WaylandIdle idle(c.Socket());
    ASSERT_TRUE(idle.Ok());
    std::vector<bool> reports;
    const auto start = Clock::now();
    Clock::time_point idleAt;
    // The test treats a zero id from Add as a failed watch.
    ASSERT_NE(idle.Add(150, [&](bool isIdle) {
        // Only the first idle report sets idleAt, so the timing check below measures from
        // construction to that first report.
        if (isIdle && reports.empty()) idleAt = Clock::now();
        reports.push_back(isIdle);
    }), 0u);

    EXPECT_EQ(idle.IdleMs(), 0u) << "active until the compositor says otherwise";
    ASSERT_TRUE(PumpUntil(idle, [&] { return reports.size() == 1; }));
    EXPECT_TRUE(reports[0]);
    EXPECT_GE(idleAt - start, std::chrono::milliseconds(150));
    // The threshold plus the time since it passed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // With the 150 ms threshold and the 100 ms sleep, IdleMs must be at least 150 + 100 = 250. The
    // 2000 bound keeps it near that value.
    EXPECT_GE(idle.IdleMs(), 250u);
    EXPECT_LT(idle.IdleMs(), 2000u);

    // Input restarts the compositor's timers. A false report follows, and another true comes after
    // a further 150 ms.
    c.Input();
    ASSERT_TRUE(PumpUntil(idle, [&] { return reports.size() == 2; }));
    EXPECT_EQ(idle.IdleMs(), 0u) << "input ends the idle time";
    ASSERT_TRUE(PumpUntil(idle, [&] { return reports.size() == 3; }));
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true}));
}

TEST(WaylandIdleTest, RemovedWatchIsDroppedAtTheCompositorAndNeverReports) {
    testsupport::TestCompositor c;
    ASSERT_TRUE(c.Ok());
    platform::WaylandIdle idle(c.Socket());
    int removedReports = 0;
    bool keptIdle = false;
    // This watch has a shorter threshold than the kept one, so it would report first if its
    // removal had not taken effect.
    const uint32_t removed = idle.Add(50, [&](bool) { ++removedReports; });
    idle.Add(200, [&](bool isIdle) { keptIdle = isIdle; });
    idle.Remove(removed);
    ASSERT_TRUE(PumpUntil(idle, [&] { return keptIdle; }));
    EXPECT_EQ(removedReports, 0);
    // This counts the notifications the compositor still holds, so 1 shows the removal reached the
    // compositor and not only the client side.
    EXPECT_EQ(c.IdleWatches(), 1);
}

}  // namespace
