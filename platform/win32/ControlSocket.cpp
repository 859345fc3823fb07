// The running instance's command line on Windows: one named pipe instance,
// made with FILE_FLAG_FIRST_PIPE_INSTANCE so that the name is this
// process's or nobody's, admitting this user alone. A thread waits for a
// client, reads its line, has the loop's thread answer it and writes the
// answer back; one client at a time, as the loop answers them.
#include "platform/ControlSocket.h"

#include "platform/EventLoop.h"
#include "platform/win32/ProcessUser.h"
#include "platform/win32/RegistryStore.h"
#include "platform/win32/UniqueHandle.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

using win32::UniqueHandle;

namespace {

// A request is one short line; anything longer is no request of ours.
constexpr size_t kMaxLine = 512;
constexpr size_t kMaxReply = 64 * 1024;
// How long a connected client may take to send its line or read the reply:
// a client that does neither cannot hold the line up for the next one.
constexpr auto kClientTime = std::chrono::seconds(5);

using Clock = std::chrono::steady_clock;

DWORD MsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<DWORD>(left);
}

// One overlapped read or write, waited for until `deadline` and never past
// the `stop` event (when there is one). A transfer that did not complete is
// cancelled before the buffer is given back.
bool Transfer(HANDLE pipe, bool write, char* buf, DWORD size, DWORD& done, HANDLE stop, Clock::time_point deadline) {
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event.ok()) return false;
    OVERLAPPED ov{};
    ov.hEvent = event.get();
    const BOOL started = write ? WriteFile(pipe, buf, size, nullptr, &ov) : ReadFile(pipe, buf, size, nullptr, &ov);
    if (!started && GetLastError() != ERROR_IO_PENDING) return false;
    const HANDLE events[2] = {event.get(), stop};
    const DWORD woke = WaitForMultipleObjects(stop ? 2 : 1, events, FALSE, MsUntil(deadline));
    if (woke != WAIT_OBJECT_0) CancelIoEx(pipe, &ov);
    done = 0;
    // Waits, after a cancel, until the system no longer writes into `buf`.
    const BOOL finished = GetOverlappedResult(pipe, &ov, &done, TRUE);
    return finished && woke == WAIT_OBJECT_0;
}

bool WriteText(HANDLE pipe, std::string text, HANDLE stop, Clock::time_point deadline) {
    size_t at = 0;
    while (at < text.size()) {
        DWORD n = 0;
        if (!Transfer(pipe, true, text.data() + at, static_cast<DWORD>(text.size() - at), n, stop, deadline) || n == 0)
            return false;
        at += n;
    }
    return true;
}

// Reads up to the first newline and gives what came before it. False when
// the other end closed first, the line grew beyond `max`, time ran out or
// `stop` was set.
bool ReadLine(HANDLE pipe, std::string& line, size_t max, HANDLE stop, Clock::time_point deadline) {
    line.clear();
    char buf[256];
    for (;;) {
        DWORD n = 0;
        if (!Transfer(pipe, false, buf, sizeof buf, n, stop, deadline)) return false;
        line.append(buf, n);
        const size_t end = line.find('\n');
        if (end != std::string::npos) {
            line.resize(end);
            return true;
        }
        if (line.size() > max) return false;
    }
}

std::wstring PipeName(const std::string& path) { return win32::WideFromUtf8(path); }

}  // namespace

std::string ControlSocketPath() {
    return win32::Utf8FromWide(L"\\\\.\\pipe\\tavolen-" + win32::ProcessUser::Current().UserSidText());
}

struct ControlServer::Pipe {
    // What the serving thread and the loop's thread pass each other. The
    // loop's thread may run a handed-over line after the server is gone, so
    // this outlives it.
    struct Exchange {
        std::mutex m;
        std::condition_variable answered;
        bool closing = false;
        std::optional<std::string> reply;
    };

    UniqueHandle pipe;
    UniqueHandle stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::shared_ptr<Exchange> exchange = std::make_shared<Exchange>();
    std::thread thread;

    void Serve(EventLoop& loop, const Handler* handler) {
        for (;;) {
            if (!WaitForClient()) return;
            Answer(loop, handler);
            DisconnectNamedPipe(pipe.get());
        }
    }

    bool WaitForClient() {
        UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!event.ok()) return false;
        OVERLAPPED ov{};
        ov.hEvent = event.get();
        if (ConnectNamedPipe(pipe.get(), &ov)) return true;
        const DWORD error = GetLastError();
        if (error == ERROR_PIPE_CONNECTED) return true;  // it came before we asked
        if (error != ERROR_IO_PENDING) return false;
        const HANDLE events[2] = {event.get(), stop.get()};
        const DWORD woke = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (woke != WAIT_OBJECT_0) CancelIoEx(pipe.get(), &ov);
        DWORD n = 0;
        return GetOverlappedResult(pipe.get(), &ov, &n, TRUE) && woke == WAIT_OBJECT_0;
    }

    void Answer(EventLoop& loop, const Handler* handler) {
        std::string line;
        if (!ReadLine(pipe.get(), line, kMaxLine, stop.get(), Clock::now() + kClientTime)) return;
        {
            std::lock_guard<std::mutex> g(exchange->m);
            exchange->reply.reset();
        }
        loop.Post([exchange = exchange, handler, line] {
            {
                std::lock_guard<std::mutex> g(exchange->m);
                if (exchange->closing) return;  // the server, and its handler, are gone
            }
            std::string reply = (*handler)(line);
            std::lock_guard<std::mutex> g(exchange->m);
            exchange->reply = std::move(reply);
            exchange->answered.notify_all();
        });
        std::string reply;
        {
            std::unique_lock<std::mutex> g(exchange->m);
            exchange->answered.wait(g, [this] { return exchange->closing || exchange->reply.has_value(); });
            if (exchange->closing) return;
            reply = std::move(*exchange->reply);
        }
        const auto deadline = Clock::now() + kClientTime;
        if (!WriteText(pipe.get(), reply + "\n", stop.get(), deadline)) return;
        // Disconnecting throws away what the client has not read yet: wait
        // until it closes its end, which ends this read.
        char rest[64];
        DWORD n = 0;
        while (Transfer(pipe.get(), false, rest, sizeof rest, n, stop.get(), deadline)) {
        }
    }
};

ControlServer::ControlServer(EventLoop& loop, std::string path, Handler handler)
    : loop_(loop), path_(std::move(path)), handler_(std::move(handler)) {
    win32::UserOnlySecurity security;
    if (!security.Ok()) {
        why_ = "the user's security identifier cannot be read";
        return;
    }
    auto pipe = std::make_unique<Pipe>();
    if (!pipe->stop.ok()) {
        why_ = "cannot make an event (error " + std::to_string(GetLastError()) + ")";
        return;
    }
    pipe->pipe.reset(CreateNamedPipeW(PipeName(path_).c_str(),
                                      PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                      4096, 4096, 0, security.Attributes()));
    if (!pipe->pipe.ok()) {
        const DWORD error = GetLastError();
        why_ = error == ERROR_ACCESS_DENIED || error == ERROR_PIPE_BUSY
                   ? "the pipe " + path_ + " is taken by another program"
                   : "cannot make the pipe " + path_ + " (error " + std::to_string(error) + ")";
        return;
    }
    Pipe* serving = pipe.get();
    pipe->thread = std::thread([serving, &loop = loop_, handler = &handler_] { serving->Serve(loop, handler); });
    pipe_ = std::move(pipe);
}

ControlServer::~ControlServer() {
    if (!pipe_) return;
    {
        std::lock_guard<std::mutex> g(pipe_->exchange->m);
        pipe_->exchange->closing = true;
    }
    pipe_->exchange->answered.notify_all();
    SetEvent(pipe_->stop.get());
    pipe_->thread.join();
}

ControlResult SendControlRequest(const std::string& path, const std::string& request, std::string& reply,
                                 int timeoutMs) {
    const std::wstring name = PipeName(path);
    if (name.empty()) return ControlResult::NotRunning;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    UniqueHandle pipe;
    for (;;) {
        // Identification only: the instance may learn who asks, never act as us.
        pipe.reset(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | READ_CONTROL, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        if (pipe.ok()) break;
        if (GetLastError() != ERROR_PIPE_BUSY) return ControlResult::NotRunning;
        // It is answering another command: wait for its turn.
        const DWORD left = MsUntil(deadline);
        if (left == 0) return ControlResult::NoAnswer;
        WaitNamedPipeW(name.c_str(), left);
    }
    // A pipe of that name that another user made first is not asked anything.
    if (!win32::OwnedByProcessUser(pipe.get())) return ControlResult::NotRunning;
    if (!WriteText(pipe.get(), request + "\n", nullptr, deadline)) return ControlResult::NoAnswer;
    return ReadLine(pipe.get(), reply, kMaxReply, nullptr, deadline) ? ControlResult::Answered
                                                                        : ControlResult::NoAnswer;
}

}  // namespace platform
