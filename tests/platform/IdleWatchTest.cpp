// Idle time told as events on a real X server (Xvfb): the X11 platform's
// idle watches report "idle" once no input came for their threshold and
// "active" at the first input after that, through the UI loop, with input
// synthesised through XTest.
#include <gtest/gtest.h>

#include "platform/DesktopState.h"
#include "platform/EventLoop.h"
#include "platform/x11/X11Platform.h"
#include "tests/support/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Report {
    std::string watch;
    bool idle;
    uint64_t atMs;
};

class IdleWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.Ok());
        dpy_ = XOpenDisplay(x_.Name().c_str());
        ASSERT_NE(dpy_, nullptr);
        platform_ = std::make_unique<platform::X11Platform>(loop_, x_.Name());
        ASSERT_TRUE(platform_->Ok());
    }
    void TearDown() override {
        platform_.reset();
        if (dpy_) XCloseDisplay(dpy_);
    }

    uint32_t Watch(const std::string& name, uint32_t thresholdMs) {
        return platform_->Desktop().WatchIdle(thresholdMs, [this, name](bool idle) {
            EXPECT_TRUE(loop_.IsLoopThread());
            reports_.push_back({name, idle, platform::MonotonicMs()});
        });
    }
    // A pointer motion through XTest: the server's idle time starts again.
    // Returns when the server has it.
    uint64_t Input() {
        XTestFakeMotionEvent(dpy_, 0, 100 + static_cast<int>(reports_.size()), 100, 0);
        XSync(dpy_, False);
        return platform::MonotonicMs();
    }
    // Runs the loop until `count` reports arrived or `timeoutMs` passed.
    bool RunUntilReports(size_t count, uint32_t timeoutMs) {
        bool timedOut = false;
        const auto timer = loop_.AddTimer(timeoutMs, TimeUp(timedOut), false);
        loop_.RunUntil([&] { return reports_.size() >= count || timedOut; });
        loop_.KillTimer(timer);
        return reports_.size() >= count;
    }
    // Runs the loop for `ms` with nothing expected.
    void RunFor(uint32_t ms) {
        bool done = false;
        loop_.AddTimer(ms, TimeUp(done), false);
        loop_.RunUntil([&] { return done; });
    }
    // A timer's task that sets `flag`. The loop looks at RunUntil's condition
    // only between passes, and a pass that ran timers goes on to wait: the
    // posted no-op ends that wait.
    platform::EventLoop::Task TimeUp(bool& flag) {
        return [this, &flag] {
            flag = true;
            loop_.Post([] {});
        };
    }

    testsupport::XvfbServer x_;
    Display* dpy_ = nullptr;
    platform::EventLoop loop_;
    std::unique_ptr<platform::X11Platform> platform_;
    std::vector<Report> reports_;
};

TEST_F(IdleWatchTest, IdleAfterTheThresholdActiveAtTheFirstInputAndAgain) {
    uint64_t input = Input();
    ASSERT_NE(Watch("w", 600), 0u);

    ASSERT_TRUE(RunUntilReports(1, 3000));
    EXPECT_TRUE(reports_[0].idle);
    EXPECT_GE(reports_[0].atMs, input + 600 - 10) << "reported before the threshold";
    EXPECT_LE(reports_[0].atMs, input + 600 + 1000);

    RunFor(400);
    ASSERT_EQ(reports_.size(), 1u) << "nothing more while the user stays away";
    input = Input();
    ASSERT_TRUE(RunUntilReports(2, 1000)) << "no report of the input";
    EXPECT_FALSE(reports_[1].idle);

    // Re-armed: idle again a threshold after that input, not before.
    ASSERT_TRUE(RunUntilReports(3, 3000));
    EXPECT_TRUE(reports_[2].idle);
    EXPECT_GE(reports_[2].atMs, input + 600 - 10);
    Input();
    ASSERT_TRUE(RunUntilReports(4, 1000));
    EXPECT_FALSE(reports_[3].idle);
    EXPECT_EQ(reports_.size(), 4u);
}

TEST_F(IdleWatchTest, InputBeforeTheThresholdPutsTheReportOff) {
    uint64_t input = Input();
    ASSERT_NE(Watch("w", 800), 0u);
    for (int i = 0; i < 4; ++i) {
        RunFor(400);
        input = Input();
    }
    EXPECT_TRUE(reports_.empty()) << "idle reported although input came every 400 ms";
    ASSERT_TRUE(RunUntilReports(1, 3000));
    EXPECT_TRUE(reports_[0].idle);
    EXPECT_GE(reports_[0].atMs, input + 800 - 10);
}

TEST_F(IdleWatchTest, AWatchAddedWhenAlreadyIdleReportsAtOnce) {
    Input();
    RunFor(700);
    const uint64_t added = platform::MonotonicMs();
    ASSERT_NE(Watch("w", 300), 0u);
    ASSERT_TRUE(RunUntilReports(1, 2000));
    EXPECT_TRUE(reports_[0].idle);
    EXPECT_LE(reports_[0].atMs, added + 500);
}

TEST_F(IdleWatchTest, AReportThatAnIdleQueryReadAlongStillArrives) {
    Input();
    ASSERT_NE(Watch("w", 300), 0u);
    // The alarm's event waits on the connection, and the query's reply reads
    // it into the queue, where the descriptor no longer shows it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_GE(platform_->Desktop().IdleMs(), 400u);
    ASSERT_TRUE(RunUntilReports(1, 1000));
    EXPECT_TRUE(reports_[0].idle);
}

TEST_F(IdleWatchTest, SeveralThresholdsEachReportInTheirOrderAndOneCanBeRemoved) {
    Input();
    const uint32_t shortWatch = Watch("short", 300);
    const uint32_t longWatch = Watch("long", 900);
    ASSERT_NE(shortWatch, 0u);
    ASSERT_NE(longWatch, 0u);
    ASSERT_NE(shortWatch, longWatch);

    ASSERT_TRUE(RunUntilReports(2, 3000));
    EXPECT_EQ(reports_[0].watch, "short");
    EXPECT_EQ(reports_[1].watch, "long");
    EXPECT_TRUE(reports_[0].idle && reports_[1].idle);
    EXPECT_GE(reports_[1].atMs - reports_[0].atMs, 500u);

    Input();
    ASSERT_TRUE(RunUntilReports(4, 1000));
    EXPECT_FALSE(reports_[2].idle);
    EXPECT_FALSE(reports_[3].idle);
    EXPECT_NE(reports_[2].watch, reports_[3].watch) << "each watch reports the input once";

    platform_->Desktop().UnwatchIdle(shortWatch);
    ASSERT_TRUE(RunUntilReports(5, 3000));
    EXPECT_EQ(reports_[4].watch, "long");
    EXPECT_TRUE(reports_[4].idle);
    EXPECT_EQ(reports_.size(), 5u) << "a removed watch still reported";
}

}  // namespace
