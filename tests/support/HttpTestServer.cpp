/*
 * Serves HTTP/1.1 for tests on a loopback TCP port chosen by the kernel. The constructor binds and
 * starts AcceptLoop, which polls the listening socket together with an eventfd and starts one
 * thread per connection to run Serve. Serve reads one request, records it and wakes waiters, asks
 * a copy of the current handler for the reply, and writes it with options such as chunking,
 * generated bodies, stalls and delays between pieces. requests_, handler_, connections_ and
 * stopping_ are shared under mutex_, and changed_ is signalled on each new request and on Stop.
 */
#include "tests/support/HttpTestServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxBodyBytes = 1024 * 1024;

// Loops until every byte is written and retries on EINTR; MSG_NOSIGNAL makes a send to a closed
// peer fail with an error instead of raising SIGPIPE.
bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SendAll(int fd, const std::string& s) { return SendAll(fd, s.data(), s.size()); }

const char* StandardReason(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Any status not listed gets the generic reason "Status".
    default: return "Status";
    }
}

// Drops leading spaces and tabs and trailing spaces, tabs and carriage returns; an all-blank
// string yields an empty one.
std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Reads the request head and body; false when the client sent nothing usable.
bool ReadRequest(int fd, HttpRequest& req) {
    std::string data;
    char buf[4096];
    std::size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        // The size limit is checked before each read, so the head can exceed 64 KiB by up to one
        // 4096-byte read before the request is rejected; EOF, an error or the receive timeout also
        // rejects it.
        if (data.size() > kMaxHeaderBytes) return false;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.append(buf, static_cast<std::size_t>(n));
    }
    std::string head = data.substr(0, headEnd);
    std::string rest = data.substr(headEnd + 4);

    std::size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    // The request line is cut at its first and last space: "GET /a?b=1 HTTP/1.1" gives method GET,
    // target /a?b=1 and version HTTP/1.1, while a line with a single space is rejected.
    std::size_t sp1 = requestLine.find(' ');
    std::size_t sp2 = requestLine.rfind(' ');
    if (sp1 == std::string::npos || sp2 == sp1) return false;
    req.method = requestLine.substr(0, sp1);
    req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    req.version = requestLine.substr(sp2 + 1);

    std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        std::size_t end = head.find("\r\n", pos);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(pos, end - pos);
        std::size_t colon = line.find(':');
        // Lines without a colon are skipped; repeated headers are all kept in order.
        if (colon != std::string::npos)
            req.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        pos = end + 2;
    }

    std::size_t length = 0;
    std::string cl = req.Header("Content-Length");
    // A missing or unparsable Content-Length means no body, the length is capped at 1 MiB, and
    // bytes past the length are dropped.
    if (!cl.empty()) length = std::min<std::size_t>(std::strtoull(cl.c_str(), nullptr, 10), kMaxBodyBytes);
    while (rest.size() < length) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        // A body cut short by EOF or the timeout is kept as received and does not fail the
        // request.
        if (n <= 0) break;
        rest.append(buf, static_cast<std::size_t>(n));
    }
    req.body = rest.substr(0, length);
    return true;
}

}  // namespace

std::string HttpRequest::Header(const std::string& name) const {
    // Matches names without regard to case; the first matching header wins, and a missing one
    // gives an empty string.
    for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    return {};
}

bool HttpRequest::HasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return strcasecmp(h.first.c_str(), name.c_str()) == 0; });
}

// Everything before the first '?', or the whole target when there is none.
std::string HttpRequest::Path() const { return target.substr(0, target.find('?')); }

HttpResponse HttpResponse::Text(int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    return r;
}

HttpTestServer::HttpTestServer(HttpHandler handler) : handler_(std::move(handler)) {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (listenFd_ < 0 || wakeFd_ < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back; if any step fails,
    // the accept thread is never started.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 64) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return;
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
    Stop();
    if (listenFd_ >= 0) close(listenFd_);
    if (wakeFd_ >= 0) close(wakeFd_);
}

std::string HttpTestServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void HttpTestServer::SetHandler(HttpHandler handler) {
    std::lock_guard<std::mutex> g(mutex_);
    handler_ = std::move(handler);
}

std::vector<HttpRequest> HttpTestServer::Requests() const {
    std::lock_guard<std::mutex> g(mutex_);
    return requests_;
}

std::size_t HttpTestServer::RequestCount() const {
    std::lock_guard<std::mutex> g(mutex_);
    return requests_.size();
}

bool HttpTestServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> g(mutex_);
    return changed_.wait_for(g, timeout, [&] { return requests_.size() >= count; });
}

void HttpTestServer::Stop() {
    {
        std::lock_guard<std::mutex> g(mutex_);
        // Only the first call does the work, so the destructor's call after an explicit Stop does
        // nothing.
        if (stopping_) return;
        stopping_ = true;
    }
    changed_.notify_all();
    // The eventfd is never read, so once written it stays readable and ends the accept loop's
    // poll.
    if (wakeFd_ >= 0) {
        uint64_t one = 1;
        ssize_t ignored = write(wakeFd_, &one, sizeof one);
        (void)ignored;
    }
    // The listener is closed only after the join, so the accept loop never polls a closed
    // descriptor.
    if (acceptThread_.joinable()) acceptThread_.join();
    // Later connections are refused rather than left waiting in the backlog.
    if (listenFd_ >= 0) {
        close(listenFd_);
        listenFd_ = -1;
    }
    // No new connection threads can appear once the accept loop has ended.
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> g(mutex_);
        // Connection threads are taken out under the lock but joined without it, since Serve needs
        // mutex_ to record requests.
        connections.swap(connections_);
    }
    for (auto& t : connections) t.join();
}

bool HttpTestServer::Sleep(std::chrono::milliseconds d) {
    std::unique_lock<std::mutex> g(mutex_);
    // True when the full duration passed, false as soon as Stop has begun, which makes Serve
    // abandon the reply.
    return !changed_.wait_for(g, d, [&] { return stopping_; });
}

void HttpTestServer::AcceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        int r = poll(fds, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        // Any poll error other than EINTR, or a readable eventfd, ends the loop.
        if (r < 0 || (fds[1].revents & POLLIN)) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // A client that connects and never sends must not hold up Stop().
        timeval timeout{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // The thread is added under mutex_, so the swap in Stop, which comes after the join, sees
        // every thread started here.
        std::lock_guard<std::mutex> g(mutex_);
        connections_.emplace_back([this, fd] {
            Serve(fd);
            close(fd);
        });
    }
}

void HttpTestServer::Serve(int fd) {
    HttpRequest req;
    // A connection with no usable request is closed without a reply and without being recorded.
    if (!ReadRequest(fd, req)) return;
    HttpHandler handler;
    {
        std::lock_guard<std::mutex> g(mutex_);
        requests_.push_back(req);
        // The handler is copied under the lock and called outside it, so a SetHandler during a
        // call affects only later requests.
        handler = handler_;
    }
    changed_.notify_all();
    HttpResponse res = handler ? handler(req) : HttpResponse{};
    // dropConnection closes the socket without sending anything.
    if (res.dropConnection) return;

    // A huge reply sends hugeBodyBytes of 'x' with a Content-Length and is never chunked, whatever
    // chunked says.
    const bool huge = res.hugeBodyBytes > 0;
    const std::size_t total = huge ? res.hugeBodyBytes : res.body.size();
    std::string head = "HTTP/1.1 " + std::to_string(res.status) + " " +
                       (res.reason.empty() ? StandardReason(res.status) : res.reason) + "\r\n";
    for (const auto& [k, v] : res.headers) head += k + ": " + v + "\r\n";
    if (res.chunked && !huge)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head += "Content-Length: " + std::to_string(total) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!SendAll(fd, head)) return;

    // The body as pieces: generated for huge replies, else cut by chunkSize.
    const std::size_t piece = huge ? 64 * 1024 : (res.chunkSize > 0 ? res.chunkSize : std::max<std::size_t>(total, 1));
    const std::string filler(huge ? piece : 0, 'x');
    std::size_t sent = 0;
    // A zero stall means never stall, so stalled starts true; otherwise the body pauses once after
    // bodyBeforeStall bytes. For a 10-byte body with bodyBeforeStall 4, the first piece is cut to
    // 4 bytes, then the loop sleeps for stall and sends the other 6.
    bool stalled = res.stall.count() == 0;
    while (sent < total) {
        if (!stalled && sent >= res.bodyBeforeStall) {
            stalled = true;
            if (!Sleep(res.stall)) return;
        }
        std::size_t n = std::min(piece, total - sent);
        if (!stalled) n = std::min(n, res.bodyBeforeStall - sent);
        const char* data = huge ? filler.data() : res.body.data() + sent;
        if (res.chunked && !huge) {
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", n);
            if (!SendAll(fd, size) || !SendAll(fd, data, n) || !SendAll(fd, "\r\n", 2)) return;
        } else if (!SendAll(fd, data, n)) {
            return;
        }
        sent += n;
        // pieceDelay is waited only between pieces, not after the last one.
        if (sent < total && res.pieceDelay.count() > 0 && !Sleep(res.pieceDelay)) return;
    }
    // When bodyBeforeStall is at least the body size, the stall comes after the whole body, before
    // the final chunk or the close.
    if (!stalled && !Sleep(res.stall)) return;
    if (res.chunked && !huge) SendAll(fd, "0\r\n\r\n", 5);
    // Let the client read everything before the socket closes.
    shutdown(fd, SHUT_WR);
    char buf[256];
    pollfd p{fd, POLLIN, 0};
    // Reads until the client closes, errors or stays silent for a second, so unread input does not
    // make the close reset the connection before the client has read the reply.
    while (poll(&p, 1, 1000) > 0 && recv(fd, buf, sizeof buf, 0) > 0) {
    }
}

}  // namespace testsupport
