// The running instance's command line on Windows: a named pipe served by a
// thread of its own and answered on the loop's thread.
#include "platform/ControlSocket.h"
#include "platform/EventLoop.h"
#include "tests/win32/TestFolder.h"

#include <gtest/gtest.h>
#include <aclapi.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using platform::ControlResult;
using platform::ControlServer;

namespace {

// Carries "pipe|request" to the child process. When it is empty, the child test skips itself.
constexpr const wchar_t* kChildVariable = L"TAVOLEN_CONTROL_CHILD";

// Pipe names of this test run's own, apart from a Tavolen running here.
std::string TestPipe(const std::string& what) {
    // For example, "answer" in process 1234 gives \\.\pipe\tavolen-test-answer-1234. The process
    // id keeps concurrent runs apart.
    return "\\\\.\\pipe\\tavolen-test-" + what + "-" + std::to_string(GetCurrentProcessId());
}

// Widens byte by byte, which is correct only for ASCII text. Every name built here is ASCII.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::string Reversed(const std::string& text) { return std::string(text.rbegin(), text.rend()); }

// The handler of the tests: "ok " and the request backwards.
std::string Answer(const std::string& line) { return "ok " + Reversed(line); }

// The user this test runs as, read from the token here, not through the
// code under test.
std::vector<unsigned char> UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    std::vector<unsigned char> buf(512);
    DWORD size = 0;
    // The 512-byte buffer must hold the TOKEN_USER. If it does not, the call fails and an empty
    // vector comes back, which the access-list test asserts against.
    const BOOL ok = GetTokenInformation(token, TokenUser, buf.data(), static_cast<DWORD>(buf.size()), &size);
    CloseHandle(token);
    if (!ok) return {};
    PSID sid = reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid;
    // The SID is copied out because it points into buf, which dies on return.
    std::vector<unsigned char> out(GetLengthSid(sid));
    CopySid(static_cast<DWORD>(out.size()), out.data(), sid);
    return out;
}

// Runs the loop until `done` holds; `done` must be made true by a thread
// that then posts something to wake the loop.
void RunUntil(platform::EventLoop& loop, const std::atomic<bool>& done) {
    loop.RunUntil([&] { return done.load(); });
}

}  // namespace

TEST(ControlServer, ACommandFromASecondProcessIsAnsweredOnTheLoopThread) {
    platform::EventLoop loop;
    const std::string path = TestPipe("answer");
    std::vector<std::string> heard;
    // It starts true and is and-ed on each call, so a single call off the loop thread leaves it
    // false.
    bool onLoopThread = true;
    ControlServer server(loop, path, [&](const std::string& line) {
        onLoopThread = onLoopThread && loop.IsLoopThread();
        heard.push_back(line);
        return Answer(line);
    });
    ASSERT_TRUE(server.Ok()) << server.Why();
    std::atomic<bool> done{false};
    DWORD code = 0;
    // The child runs on its own thread so that this thread is free to run the loop that answers
    // it.
    std::thread child([&] {
        code = wintest::RunChild(L"ControlServerChild.SendsOneCommand", kChildVariable, Wide(path) + L"|pause 5");
        done = true;
        // The empty task only wakes the loop, so that RunUntil sees done.
        loop.Post([] {});
    });
    RunUntil(loop, done);
    child.join();
    // These codes are the child's exit codes from the switch below, since its own test result is
    // not visible here.
    EXPECT_EQ(code, 0u) << "1: not running, 2: no answer, 3: another answer";
    EXPECT_EQ(heard, std::vector<std::string>{"pause 5"});
    EXPECT_TRUE(onLoopThread);
}

// The second process of the test above; skipped when run by itself.
TEST(ControlServerChild, SendsOneCommand) {
    const std::wstring value = wintest::ChildValue(kChildVariable);
    if (value.empty()) GTEST_SKIP() << "run by ACommandFromASecondProcessIsAnsweredOnTheLoopThread";
    // The value splits at the first bar: the path comes before it, and everything after it is the
    // request.
    const size_t bar = value.find(L'|');
    const std::string path = wintest::Utf8(value.substr(0, bar)), request = wintest::Utf8(value.substr(bar + 1));
    std::string reply;
    switch (platform::SendControlRequest(path, request, reply, 10000)) {
        case ControlResult::Answered:
            // ExitProcess does not return, so no case falls through.
            ExitProcess(reply == Answer(request) ? 0 : 3);
        case ControlResult::NotRunning:
            ExitProcess(1);
        case ControlResult::NoAnswer:
            ExitProcess(2);
    }
}

TEST(ControlServer, CommandsThatRaceAreAnsweredOneAfterTheOther) {
    platform::EventLoop loop;
    const std::string path = TestPipe("race");
    int inHandler = 0, overlapped = 0;
    ControlServer server(loop, path, [&](const std::string& line) {
        // inHandler counts the handlers running right now. A call that starts while another is
        // inside adds one to overlapped. The 30 ms sleep widens that window.
        overlapped += inHandler++ > 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        --inHandler;
        return Answer(line);
    });
    ASSERT_TRUE(server.Ok()) << server.Why();
    constexpr int kClients = 4;
    std::atomic<int> finished{0};
    std::atomic<bool> done{false};
    // Each entry is preset to NotRunning, so a client that never stored a result shows up as a
    // failure.
    std::vector<ControlResult> results(kClients, ControlResult::NotRunning);
    std::vector<std::string> replies(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            results[i] = platform::SendControlRequest(path, "status " + std::to_string(i), replies[i], 10000);
            // Only the last client to finish sets done and wakes the loop.
            if (++finished == kClients) {
                done = true;
                loop.Post([] {});
            }
        });
    }
    RunUntil(loop, done);
    for (std::thread& t : clients) t.join();
    for (int i = 0; i < kClients; ++i) {
        EXPECT_EQ(results[i], ControlResult::Answered) << i;
        EXPECT_EQ(replies[i], Answer("status " + std::to_string(i))) << i;
    }
    EXPECT_EQ(overlapped, 0);
}

TEST(ControlServer, ThePipeAdmitsThisUserAlone) {
    platform::EventLoop loop;
    const std::string path = TestPipe("dacl");
    ControlServer server(loop, path, Answer);
    ASSERT_TRUE(server.Ok()) << server.Why();
    const std::vector<unsigned char> user = UserSid();
    ASSERT_FALSE(user.empty());
    // READ_CONTROL opens a client end that can only read the pipe's security information.
    HANDLE pipe = CreateFileW(Wide(path).c_str(), READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << GetLastError();
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_EQ(GetSecurityInfo(pipe, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &sd),
              static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(pipe);
    EXPECT_TRUE(owner && EqualSid(owner, const_cast<unsigned char*>(user.data()))) << "owned by someone else";
    // A null access list grants every user access, so it counts as a failure here.
    ASSERT_NE(dacl, nullptr) << "no access list admits everyone";
    EXPECT_GE(dacl->AceCount, 1);
    for (WORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &ace));
        const auto* header = static_cast<ACE_HEADER*>(ace);
        // Every entry must be an allow entry for this user. A deny entry, or an entry naming
        // another SID, fails.
        ASSERT_EQ(header->AceType, ACCESS_ALLOWED_ACE_TYPE) << "entry " << i;
        PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
        EXPECT_TRUE(EqualSid(sid, const_cast<unsigned char*>(user.data()))) << "entry " << i << " names another";
    }
    // sd owns the memory that owner and dacl point into, so it is freed only after their last use.
    LocalFree(sd);
}

TEST(ControlServer, ANameAnotherProgramTookFirstIsRefused) {
    const std::string path = TestPipe("taken");
    // Another program's first instance of the name, made without the first-instance flag.
    HANDLE squatter = CreateNamedPipeW(Wide(path).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                       PIPE_UNLIMITED_INSTANCES, 512, 512, 0, nullptr);
    ASSERT_NE(squatter, INVALID_HANDLE_VALUE);
    // Whether this system keeps a pipe name to the program that made it first.
    HANDLE second = CreateNamedPipeW(Wide(path).c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                     PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 512, 512, 0, nullptr);
    if (second != INVALID_HANDLE_VALUE) {
        CloseHandle(second);
        CloseHandle(squatter);
        GTEST_SKIP() << "this system (wine 8) ignores FILE_FLAG_FIRST_PIPE_INSTANCE";
    }
    platform::EventLoop loop;
    ControlServer server(loop, path, Answer);
    EXPECT_FALSE(server.Ok());
    // The refusal's reason must name the pipe.
    EXPECT_NE(server.Why().find(path), std::string::npos) << server.Why();
    CloseHandle(squatter);
}

TEST(ControlServer, NothingListeningIsNotRunning) {
    std::string reply;
    const auto t0 = std::chrono::steady_clock::now();
    // The 2 s bound, against a 5000 ms limit, shows that a missing pipe is reported without
    // waiting.
    EXPECT_EQ(platform::SendControlRequest(TestPipe("nobody"), "status", reply, 5000), ControlResult::NotRunning);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2)) << "waited for nobody";
}

TEST(ControlServer, ALoopThatDoesNotRunGivesNoAnswerAndTheServerStillEnds) {
    platform::EventLoop loop;
    const std::string path = TestPipe("stuck");
    int calls = 0;
    // Held by pointer so the server can be destroyed while its request is still queued on the
    // loop.
    auto server = std::make_unique<ControlServer>(loop, path, [&](const std::string& line) {
        ++calls;
        return Answer(line);
    });
    ASSERT_TRUE(server->Ok()) << server->Why();
    std::string reply;
    const auto t0 = std::chrono::steady_clock::now();
    // The loop never runs, so the handler cannot answer within 400 ms. The client must give up
    // with NoAnswer within 3 s.
    EXPECT_EQ(platform::SendControlRequest(path, "status", reply, 400), ControlResult::NoAnswer);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    // Its thread waits for the loop; ending the server must not.
    server.reset();
    // The line it handed over is still queued: run the loop, the handler of
    // the server that is gone must not be called.
    std::atomic<bool> done{false};
    // done is set by a task on the loop itself, so no other thread is needed to wake it.
    loop.Post([&] { done = true; });
    RunUntil(loop, done);
    EXPECT_EQ(calls, 0);
}

TEST(ControlServer, ThePipeNameCarriesTheUsersSid) {
    // rfind at position 0 tests for a prefix. A SID in string form begins with "S-1-".
    EXPECT_EQ(platform::ControlSocketPath().rfind("\\\\.\\pipe\\tavolen-S-1-", 0), 0u) << platform::ControlSocketPath();
}
