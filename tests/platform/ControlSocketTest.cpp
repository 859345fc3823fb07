// The running instance's command socket: one line in, one line out, on the
// UI loop, which no client can hold up (one that sends nothing, or too much).
#include "platform/ControlSocket.h"
#include "platform/EventLoop.h"
#include "tests/support/ChildProcess.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// A client that connects and then says nothing.
int SilentClient(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    return fd;
}

}  // namespace

TEST(ControlSocket, AnswersEachLineWhileOtherClientsStall) {
    testsupport::TempDir dir;
    const std::string path = dir.Path() + "/tavolen.sock";
    platform::EventLoop loop;
    std::vector<std::string> seen;
    platform::ControlServer server(loop, path, [&](const std::string& line) {
        seen.push_back(line);
        return "ok " + line;
    });
    ASSERT_TRUE(server.Ok()) << server.Why();

    std::atomic<int> done{0};
    std::string replies[2];
    platform::ControlResult results[3];
    std::thread clients([&] {
        const int silent = SilentClient(path);
        results[0] = platform::SendControlRequest(path, "status", replies[0], 3000);
        results[1] = platform::SendControlRequest(path, "strength 40", replies[1], 3000);
        // A line longer than any request is dropped without an answer.
        std::string ignored;
        results[2] = platform::SendControlRequest(path, std::string(4000, 'x'), ignored, 3000);
        close(silent);
        done = 1;
        loop.Post([] {});  // wakes the loop to see it
    });
    loop.RunUntil([&] { return done.load() == 1; });
    clients.join();
    EXPECT_EQ(results[0], platform::ControlResult::Answered);
    EXPECT_EQ(replies[0], "ok status");
    EXPECT_EQ(results[1], platform::ControlResult::Answered);
    EXPECT_EQ(replies[1], "ok strength 40");
    EXPECT_EQ(results[2], platform::ControlResult::NoAnswer);
    EXPECT_EQ(seen, (std::vector<std::string>{"status", "strength 40"}));
}

TEST(ControlSocket, ASocketLeftByADeadInstanceIsReplacedAndRemovedAtTheEnd) {
    testsupport::TempDir dir;
    const std::string path = dir.Path() + "/tavolen.sock";
    platform::EventLoop loop;
    {
        platform::ControlServer first(loop, path, [](const std::string&) { return std::string("ok"); });
        ASSERT_TRUE(first.Ok());
        // The first is killed: its socket file stays behind (a second server
        // object here stands for the next instance).
        platform::ControlServer second(loop, path, [](const std::string&) { return std::string("ok second"); });
        ASSERT_TRUE(second.Ok()) << second.Why();
        std::string reply;
        std::atomic<bool> done{false};
        std::thread client([&] {
            platform::SendControlRequest(path, "status", reply, 3000);
            done = true;
            loop.Post([] {});
        });
        loop.RunUntil([&] { return done.load(); });
        client.join();
        EXPECT_EQ(reply, "ok second");
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "the socket stays after the server";
    std::string reply;
    EXPECT_EQ(platform::SendControlRequest(path, "status", reply, 500), platform::ControlResult::NotRunning);

    // Whatever else has the name is no socket of ours: left alone.
    std::ofstream(path) << "a file";
    platform::ControlServer refused(loop, path, [](const std::string&) { return std::string("ok"); });
    EXPECT_FALSE(refused.Ok());
    EXPECT_FALSE(refused.Why().empty());
    std::ifstream in(path);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "a file");
}
