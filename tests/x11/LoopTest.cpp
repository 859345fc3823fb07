// Timers, posted work and messages from another process on the UI loop.
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "platform/x11/RemoteMessage.h"
#include "tests/x11/X11Fixture.h"

extern char** environ;

namespace x11test {
namespace {

TEST_F(X11Test, TimersFireInOrderPerWindowAndId) {
    Recorder a, b;
    NativeWindow* wa = MakeWindow(a, {0, 0, 10, 10});
    NativeWindow* wb = MakeWindow(b, {20, 0, 30, 10});
    std::vector<std::pair<char, WPARAM>> order;
    auto record = [&order](Recorder& r, char who) {
        for (const Msg& m : r.Of(WM_TIMER)) order.push_back({who, m.w});
        r.msgs.clear();
    };
    // The same id on two windows are two timers.
    ASSERT_TRUE(wa->SetTimer(7, 40));
    ASSERT_TRUE(wb->SetTimer(7, 100));
    ASSERT_TRUE(wa->SetTimer(2000, 70));
    // Due at 40, 70, 80, 100 ms.
    ASSERT_TRUE(PumpUntil([&] {
        record(a, 'a');
        record(b, 'b');
        return order.size() >= 4;
    }));
    order.resize(4);
    std::vector<std::pair<char, WPARAM>> expected = {{'a', 7}, {'a', 2000}, {'a', 7}, {'b', 7}};
    EXPECT_EQ(order, expected);
    // Killed timers stop; setting an id again restarts its period.
    EXPECT_TRUE(wa->KillTimer(7));
    EXPECT_FALSE(wa->KillTimer(7));
    wb->Destroy();
    order.clear();
    Pump(120);
    record(a, 'a');
    record(b, 'b');
    ASSERT_FALSE(order.empty());
    for (const auto& entry : order) EXPECT_EQ(entry, std::make_pair('a', WPARAM(2000)));
}

TEST_F(X11Test, PostedWorkRunsOnTheUiThread) {
    Recorder rec;
    NativeWindow* w = MakeWindow(rec, {0, 0, 10, 10});
    std::thread::id ui = std::this_thread::get_id(), ran{};
    std::thread worker([&] {
        loop->Post([&] { ran = std::this_thread::get_id(); });
        w->PostMessage(WM_USER + 5, 11, 22);
        // Invalidation and timers from a worker reach the UI thread too.
        w->Invalidate();
        w->SetTimer(3, 20);
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return !rec.Of(WM_USER + 5).empty() && !rec.Of(WM_TIMER).empty(); }));
    EXPECT_EQ(ran, ui);
    EXPECT_EQ(rec.Of(WM_USER + 5)[0].w, 11u);
    EXPECT_EQ(rec.Of(WM_USER + 5)[0].l, 22);
    // A message posted to a window that is gone is dropped.
    WindowId gone = w->Id();
    w->Destroy();
    ws->PostMessage(gone, WM_USER + 6, 0, 0);
    Pump(30);
    EXPECT_TRUE(rec.Of(WM_USER + 6).empty());
    EXPECT_EQ(rec.Of(WM_DESTROY).size(), 1u);
    EXPECT_EQ(rec.Of(WM_NCDESTROY).size(), 1u);
}

TEST_F(X11Test, SecondProcessMessageArrives) {
    Recorder rec;
    NativeWindow* w = MakeWindow(rec, {0, 0, 10, 10});
    Pump(20);
    std::string id = std::to_string(w->Id());
    char tool[] = SEND_MESSAGE_TOOL;
    std::string msg = std::to_string(WM_SECOND_INSTANCE);
    char* argv[] = {tool, id.data(), msg.data(), const_cast<char*>("5"), const_cast<char*>("-3"), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, tool, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(PumpUntil([&] { return !rec.Of(WM_SECOND_INSTANCE).empty(); }));
    EXPECT_EQ(rec.Of(WM_SECOND_INSTANCE)[0].w, 5u);
    EXPECT_EQ(rec.Of(WM_SECOND_INSTANCE)[0].l, -3);
    // A window that does not exist is reported.
    EXPECT_FALSE(SendRemoteMessage(0x7FFFFF, WM_SECOND_INSTANCE, 0, 0));
}

}  // namespace
}  // namespace x11test
