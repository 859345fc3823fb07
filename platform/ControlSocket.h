#pragma once
// The running instance's command line: a local stream socket beside the
// single-instance lock, in the session's private folder. A later start
// (tavolen --pause, --status, ...) connects, sends one line and reads one
// line back. The instance answers on its UI thread, one connection at a
// time, so commands that race are carried out one after the other.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

class EventLoop;

// $RUNTIME/tavolen.sock.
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

    bool Ok() const { return listenFd_ >= 0; }
    // Why listening failed, one line.
    const std::string& Why() const { return why_; }

private:
    void Accept();
    void Read(int fd);
    void Close(int fd);

    EventLoop& loop_;
    std::string path_;
    Handler handler_;
    int listenFd_ = -1;
    std::string why_;
    std::map<int, std::string> pending_;  // connection -> what it sent so far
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
