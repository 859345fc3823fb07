#pragma once
// The running instance's command line: a local stream socket beside the
// single-instance lock, in the session's private folder. A later start
// (tavolen --pause, --status, ...) connects, sends one line and reads one
// line back. The instance answers on its UI thread, one connection at a
// time, so commands that race are carried out one after the other.
// On Windows it is a named pipe that carries the user's SID in its name and
// admits that user alone; a thread of its own waits for the connections and
// hands each line to the loop's thread, which answers it.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

class EventLoop;

// $RUNTIME/tavolen.sock; on Windows \\.\pipe\tavolen-<the user's SID>.
std::string ControlSocketPath();

class ControlServer {
public:
    // Answers one request line (without its newline) with one reply line.
    using Handler = std::function<std::string(const std::string& request)>;

    // Listens at `path`, replacing a socket a dead instance left there: the
    // caller holds the single-instance lock, so nothing else listens.
    ControlServer(EventLoop& loop, std::string path, Handler handler);
    ~ControlServer();  // stops listening and removes the socket
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

#ifdef _WIN32
    bool Ok() const { return pipe_ != nullptr; }
#else
    bool Ok() const { return listenFd_ >= 0; }
#endif
    // Why listening failed, one line.
    const std::string& Why() const { return why_; }

private:
#ifdef _WIN32
    struct Pipe;  // the pipe and the thread that serves it
#else
    void Accept();
    void Read(int fd);
    void Close(int fd);
#endif

    EventLoop& loop_;
    std::string path_;
    Handler handler_;
#ifdef _WIN32
    std::unique_ptr<Pipe> pipe_;
#else
    int listenFd_ = -1;
#endif
    std::string why_;
#ifndef _WIN32
    std::map<int, std::string> pending_;  // connection -> what it sent so far
#endif
};

enum class ControlResult {
    Answered,     // `reply` holds the instance's line
    NotRunning,   // nothing listens at `path`
    NoAnswer,     // it listens but did not answer in time
};

// Sends `request` to the instance listening at `path` and waits up to
// `timeoutMs` for its reply line.
ControlResult SendControlRequest(const std::string& path, const std::string& request, std::string& reply,
                                 int timeoutMs);

}  // namespace platform
