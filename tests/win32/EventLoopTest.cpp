// The UI loop on Windows: work posted from other threads, the timers' order
// rules, quitting, nested loops (its own and the system's), watched handles,
// and the signals that console control events and the end of the session
// become.
#include "platform/win32/WinApi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "platform/EventLoop.h"
#include "tests/win32/LoopRun.h"
#include "platform/win32/ConsoleSignals.h"

using platform::EventLoop;
using platform::MonotonicMs;

using wintest::RunUntil;

namespace {

// The loop's own hidden window on this thread: a top-level one, which the
// end-of-session broadcast reaches (a message-only window would not be
// found among the desktop's children).
HWND LoopWindowOfThisThread() {
    HWND found = nullptr;
    for (HWND h = nullptr; (h = FindWindowExW(nullptr, h, L"TavolenLoop", nullptr)) != nullptr;)
        if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) found = h;
    return found;
}

}  // namespace

TEST(Win32Loop, WorkPostedFromAnotherThreadWakesABlockedLoopAndRunsOnItsThread) {
    EventLoop loop;
    ASSERT_TRUE(loop.Valid());
    std::thread::id ranOn{};
    const uint64_t start = MonotonicMs();
    // No timer: the loop blocks with no deadline until the post wakes it.
    std::thread worker([&] {
        Sleep(50);
        loop.Post([&] {
            ranOn = std::this_thread::get_id();
            loop.Quit(7);
        });
    });
    EXPECT_EQ(loop.Run(), 7);
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_LT(MonotonicMs() - start, 2000u);
}

TEST(Win32Loop, QuitFromAnotherThreadEndsRunWithTheFirstCode) {
    EventLoop loop;
    std::thread worker([&] {
        Sleep(30);
        loop.Quit(3);
        loop.Quit(5);
    });
    EXPECT_EQ(loop.Run(), 3);
    worker.join();
    EXPECT_TRUE(loop.QuitRequested());
}

TEST(Win32Loop, TheSystemsQuitMessageEndsRunWithItsCode) {
    EventLoop loop;
    loop.Post([] { PostQuitMessage(9); });
    EXPECT_EQ(loop.Run(), 9);
}

TEST(Win32Loop, TimersDueTogetherFireInTheOrderTheyWereAddedNotByDeadline) {
    EventLoop loop;
    std::vector<std::string> fired;
    loop.AddTimer(30, [&] { fired.push_back("added first, 30 ms"); }, false);
    loop.AddTimer(10, [&] { fired.push_back("added second, 10 ms"); }, false);
    // Both fall due while the loop is busy; the next pass finds them together.
    loop.Post([] { Sleep(80); });
    ASSERT_TRUE(RunUntil(loop, [&] { return fired.size() == 2; }));
    EXPECT_EQ(fired, (std::vector<std::string>{"added first, 30 ms", "added second, 10 ms"}));
}

TEST(Win32Loop, TimersFireByDeadlineAndOneShotsOnce) {
    EventLoop loop;
    std::vector<char> fired;
    loop.AddTimer(60, [&] { fired.push_back('c'); }, false);
    loop.AddTimer(20, [&] { fired.push_back('a'); }, false);
    loop.AddTimer(40, [&] { fired.push_back('b'); }, false);
    const uint64_t end = MonotonicMs() + 150;
    RunUntil(loop, [&] { return MonotonicMs() >= end; });
    EXPECT_EQ(fired, (std::vector<char>{'a', 'b', 'c'}));
}

TEST(Win32Loop, ARepeatingTimerNeverCatchesUpOnMissedPeriods) {
    EventLoop loop;
    std::vector<uint64_t> at;
    loop.AddTimer(10, [&] { at.push_back(MonotonicMs()); }, true);
    loop.Post([] { Sleep(120); });
    const uint64_t end = MonotonicMs() + 250;
    RunUntil(loop, [&] { return MonotonicMs() >= end; });
    ASSERT_GE(at.size(), 3u);
    // Twelve periods were missed while the loop was busy: one firing follows,
    // then the period starts again from it.
    for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 9u) << "firing " << i;
}

TEST(Win32Loop, ATimerKilledByAnEarlierCallbackOfTheSamePassDoesNotFire) {
    EventLoop loop;
    bool secondFired = false;
    EventLoop::TimerId second = 0;
    loop.AddTimer(10, [&] { loop.KillTimer(second); }, false);
    second = loop.AddTimer(10, [&] { secondFired = true; }, false);
    loop.Post([] { Sleep(40); });
    const uint64_t end = MonotonicMs() + 100;
    RunUntil(loop, [&] { return MonotonicMs() >= end; });
    EXPECT_FALSE(secondFired);
    EXPECT_FALSE(loop.HasTimer(second));
}

TEST(Win32Loop, BeforeWaitRunsAfterThePassesPostedWork) {
    EventLoop loop;
    std::vector<char> events;
    loop.SetBeforeWait([&] { events.push_back('w'); });
    loop.Post([&] { events.push_back('p'); });
    // Ends the first pass's wait.
    loop.AddTimer(5, [] {}, true);
    loop.RunUntil([&] { return events.size() >= 2; });
    EXPECT_EQ(events, (std::vector<char>{'p', 'w'}));
}

TEST(Win32Loop, ANestedRunUntilInPostedWorkStillRunsLaterPostsAndTimers) {
    EventLoop loop;
    bool nestedDone = false, timerInNested = false, postInNested = false;
    loop.Post([&] {
        loop.AddTimer(20, [&] { timerInNested = true; }, false);
        std::thread worker([&] { loop.Post([&] { postInNested = true; }); });
        loop.RunUntil([&] { return timerInNested && postInNested; });
        worker.join();
        nestedDone = true;
    });
    ASSERT_TRUE(RunUntil(loop, [&] { return nestedDone; }));
    EXPECT_TRUE(timerInNested);
    EXPECT_TRUE(postInNested);
}

// A loop of the system's own (menu tracking, a window being dragged) runs
// inside posted work or a message; timers, posted work and the paint pass
// go on in it.
TEST(Win32Loop, TimersAndPostedWorkRunInsideTheSystemsOwnMessageLoop) {
    EventLoop loop;
    bool timerFired = false, postRan = false, inForeignLoop = false;
    int beforeWaitInForeignLoop = 0;
    loop.SetBeforeWait([&] {
        if (inForeignLoop) ++beforeWaitInForeignLoop;
    });
    bool done = false;
    loop.Post([&] {
        loop.AddTimer(30, [&] { timerFired = true; }, false);
        std::thread worker([&] {
            Sleep(20);
            loop.Post([&] { postRan = true; });
        });
        inForeignLoop = true;
        // A plain message loop that knows nothing of EventLoop.
        const DWORD until = GetTickCount() + 3000;
        MSG msg;
        while (!(timerFired && postRan) && static_cast<int32_t>(until - GetTickCount()) > 0) {
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            } else {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            }
        }
        inForeignLoop = false;
        worker.join();
        done = true;
    });
    ASSERT_TRUE(RunUntil(loop, [&] { return done; }, 5000));
    EXPECT_TRUE(timerFired);
    EXPECT_TRUE(postRan);
    EXPECT_GT(beforeWaitInForeignLoop, 0);
}

TEST(Win32Loop, WatchedHandlesCallBackOnTheLoopThreadWhileSignalled) {
    EventLoop loop;
    HANDLE autoReset = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE manualReset = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(autoReset && manualReset);
    int autoCalls = 0, manualCalls = 0;
    std::thread::id ranOn{};
    ASSERT_TRUE(loop.WatchHandle(autoReset, [&] {
        ++autoCalls;
        ranOn = std::this_thread::get_id();
    }));
    // Stays signalled until its callback resets it, on the third call.
    ASSERT_TRUE(loop.WatchHandle(manualReset, [&] {
        if (++manualCalls == 3) ResetEvent(manualReset);
    }));
    std::thread worker([&] {
        SetEvent(autoReset);
        SetEvent(manualReset);
    });
    worker.join();
    ASSERT_TRUE(RunUntil(loop, [&] { return autoCalls == 1 && manualCalls == 3; }));
    // Both reset now: nothing more comes.
    const uint64_t end = MonotonicMs() + 60;
    RunUntil(loop, [&] { return MonotonicMs() >= end; });
    EXPECT_EQ(autoCalls, 1);
    EXPECT_EQ(manualCalls, 3);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // Unwatched: a new signal is not reported.
    loop.UnwatchHandle(autoReset);
    SetEvent(autoReset);
    const uint64_t later = MonotonicMs() + 60;
    RunUntil(loop, [&] { return MonotonicMs() >= later; });
    EXPECT_EQ(autoCalls, 1);
    loop.UnwatchHandle(manualReset);
    CloseHandle(autoReset);
    CloseHandle(manualReset);
}

TEST(Win32Loop, AtMostSixtyThreeHandlesAreWatched) {
    EventLoop loop;
    std::vector<HANDLE> events;
    for (int i = 0; i < 64; ++i) events.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    for (int i = 0; i < 63; ++i) EXPECT_TRUE(loop.WatchHandle(events[i], [] {})) << i;
    EXPECT_FALSE(loop.WatchHandle(events[63], [] {}));
    EXPECT_FALSE(loop.WatchHandle(nullptr, [] {}));
    // The loop still waits with a full set.
    bool ran = false;
    loop.Post([&] { ran = true; });
    EXPECT_TRUE(RunUntil(loop, [&] { return ran; }));
    for (HANDLE h : events) {
        loop.UnwatchHandle(h);
        CloseHandle(h);
    }
}

TEST(Win32Loop, ConsoleControlEventsBecomeTheirSignals) {
    using platform::win32::ConsoleSignals;
    struct Case {
        DWORD event;
        int signo;
        bool endsProcess;
    };
    const Case cases[] = {
        {CTRL_C_EVENT, SIGINT, false},         {CTRL_BREAK_EVENT, SIGBREAK, false},
        {CTRL_CLOSE_EVENT, SIGTERM, true},     {CTRL_LOGOFF_EVENT, SIGTERM, true},
        {CTRL_SHUTDOWN_EVENT, SIGTERM, true},  {7, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConsoleSignals::SignalFor(c.event), c.signo) << c.event;
        EXPECT_EQ(ConsoleSignals::EndsProcess(c.event), c.endsProcess) << c.event;
    }
}

// wine delivers no console control event to a handler (GenerateConsoleCtrlEvent
// fails there), so these call the handler as the system does, from a thread
// of the system's own.
TEST(Win32Loop, AClosedConsoleIsAnsweredOnlyOnceTheLoopHasRunTheSignalHandler) {
    using platform::win32::ConsoleSignals;
    EventLoop loop;
    int got = 0;
    std::thread::id ranOn{};
    std::atomic<bool> handlerDone{false};
    loop.SetSignalHandler([&](int signo) {
        got = signo;
        ranOn = std::this_thread::get_id();
        Sleep(200);  // restoring the screen takes a moment
        handlerDone = true;
    });
    std::atomic<bool> answered{false};
    bool doneWhenAnswered = false;
    int result = 0;
    std::thread system([&] {
        result = ConsoleSignals::OnControlEvent(CTRL_CLOSE_EVENT);
        doneWhenAnswered = handlerDone;
        answered = true;
    });
    ASSERT_TRUE(RunUntil(loop, [&] { return answered.load(); }, 6000));
    system.join();
    EXPECT_NE(result, 0);
    EXPECT_TRUE(doneWhenAnswered) << "the system would have ended the process before the handler ran";
    EXPECT_EQ(got, SIGTERM);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Win32Loop, CtrlBreakIsHandedToTheLoopWithoutWaitingForIt) {
    using platform::win32::ConsoleSignals;
    EventLoop loop;
    int got = 0;
    loop.SetSignalHandler([&](int signo) { got = signo; });
    const uint64_t start = MonotonicMs();
    // The loop is not running: a handler that waited would hang here.
    EXPECT_NE(ConsoleSignals::OnControlEvent(CTRL_BREAK_EVENT), 0);
    EXPECT_LT(MonotonicMs() - start, 1000u);
    EXPECT_EQ(got, 0);
    EXPECT_TRUE(RunUntil(loop, [&] { return got != 0; }));
    EXPECT_EQ(got, SIGBREAK);
    // An event it does not know is left to the next handler.
    EXPECT_EQ(ConsoleSignals::OnControlEvent(7), 0);
}

TEST(Win32Loop, TheEndOfTheSessionRunsTheSignalHandlerBeforeTheMessageReturns) {
    EventLoop loop;
    std::vector<int> got;
    loop.SetSignalHandler([&](int signo) { got.push_back(signo); });
    const HWND window = LoopWindowOfThisThread();
    ASSERT_NE(window, nullptr) << "the loop's window is not a top-level window of this thread";
    EXPECT_TRUE(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
    // A cancelled end changes nothing.
    SendMessageW(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(got.empty());
    SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(got, std::vector<int>{SIGTERM});
}
