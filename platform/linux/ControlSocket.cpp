/*
 * Lets a running instance take one-line commands over a Unix stream socket and lets another
 * process send them. ControlServer listens on the event loop, accepts peers of the same user and
 * keeps each connection's bytes in pending_ until a newline arrives. It then passes the line to
 * the handler, writes back the answer plus a newline and closes the connection. SendControlRequest
 * is the client: it connects, writes one line and waits until a deadline for a newline-ended
 * reply. When the constructor fails, listenFd_ stays negative and why_ holds the reason.
 */
#include "platform/ControlSocket.h"

#include "platform/EventLoop.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

// A request is one short line; anything longer is no request of ours.
constexpr size_t kMaxLine = 512;

bool FillAddress(const std::string& path, sockaddr_un& addr) {
    addr = {};
    addr.sun_family = AF_UNIX;
    // A path that fills sun_path leaves no room for the terminating null, so it is refused.
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Only this user's own processes may command the instance.
bool SameUser(int fd) {
    ucred cred {};
    socklen_t len = sizeof cred;
    // SO_PEERCRED gives the credentials the peer had when it connected.
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

}  // namespace

std::string ControlSocketPath() { return RuntimeDir() + "/tavolen.sock"; }

ControlServer::ControlServer(EventLoop& loop, std::string path, Handler handler)
    : loop_(loop), path_(std::move(path)), handler_(std::move(handler)) {
    sockaddr_un addr;
    if (!FillAddress(path_, addr)) {
        why_ = "the path " + path_ + " is too long for a socket";
        return;
    }
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.ok()) {
        why_ = std::string("cannot make a socket: ") + std::strerror(errno);
        return;
    }
    // Only a socket is ever replaced: a file of another kind there stays.
    struct stat st {};
    // bind fails on an existing name, so an old socket there is removed first.
    if (lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) unlink(path_.c_str());
    if (bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd.get(), 8) != 0) {
        why_ = "cannot listen at " + path_ + ": " + std::strerror(errno);
        return;
    }
    // Narrows the socket to owner-only after bind; a failed chmod is ignored.
    chmod(path_.c_str(), 0600);
    // Ownership moves to listenFd_, which the destructor closes; on the earlier returns UniqueFd
    // closes the socket.
    listenFd_ = fd.release();
    loop_.WatchFd(listenFd_, [this] { Accept(); });
}

ControlServer::~ControlServer() {
    for (auto& [fd, text] : pending_) {
        loop_.UnwatchFd(fd);
        close(fd);
    }
    if (listenFd_ < 0) return;
    loop_.UnwatchFd(listenFd_);
    close(listenFd_);
    // Reached only when this object listened, so a failed constructor never unlinks a socket it
    // did not create.
    unlink(path_.c_str());
}

void ControlServer::Accept() {
    for (;;) {
        // Accepts until accept4 fails (EAGAIN once the queue is empty), so one wakeup takes every
        // queued connection.
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (!SameUser(fd)) {
            close(fd);
            continue;
        }
        // Creates the empty buffer so the destructor closes this descriptor even if no byte ever
        // arrives.
        pending_[fd];
        loop_.WatchFd(fd, [this, fd] { Read(fd); });
    }
}

void ControlServer::Read(int fd) {
    std::string& text = pending_[fd];
    char buf[256];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest comes later
        if (n <= 0) break;                                                // closed before a whole line
        text.append(buf, static_cast<size_t>(n));
        // Only the first line is answered; any bytes after its newline are dropped.
        const size_t end = text.find('\n');
        if (end != std::string::npos) {
            const std::string reply = handler_(text.substr(0, end)) + "\n";
            // The reply is one short line: the socket buffer takes it whole.
            WriteAll(fd, reply.data(), reply.size());
            break;
        }
        // The check comes after the append, so up to kMaxLine plus one buffer may be held before
        // the connection is closed unanswered.
        if (text.size() > kMaxLine) break;
    }
    // Every path except EAGAIN ends here, so each connection gets at most one reply.
    Close(fd);
}

void ControlServer::Close(int fd) {
    loop_.UnwatchFd(fd);
    pending_.erase(fd);
    close(fd);
}

ControlResult SendControlRequest(const std::string& path, const std::string& request, std::string& reply,
                                 int timeoutMs) {
    sockaddr_un addr;
    // Every failure up to connect, including no listener at the path, counts as NotRunning.
    if (!FillAddress(path, addr)) return ControlResult::NotRunning;
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.ok()) return ControlResult::NotRunning;
    if (connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return ControlResult::NotRunning;
    const std::string line = request + "\n";
    if (!WriteAll(fd.get(), line.data(), line.size())) return ControlResult::NoAnswer;
    reply.clear();
    // The deadline is fixed once, and each poll gets only the time left. With 1000 ms, an
    // interrupt at 400 ms leaves about 600 ms for the next poll.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return ControlResult::NoAnswer;
        pollfd p {fd.get(), POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return ControlResult::NoAnswer;
        char buf[512];
        const ssize_t n = read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // The server closing before a newline counts as NoAnswer.
        if (n <= 0) return ControlResult::NoAnswer;
        reply.append(buf, static_cast<size_t>(n));
        const size_t end = reply.find('\n');
        if (end != std::string::npos) {
            // The reply keeps only the text before the first newline.
            reply.resize(end);
            return ControlResult::Answered;
        }
        if (reply.size() > 64 * 1024) return ControlResult::NoAnswer;
    }
}

}  // namespace platform
