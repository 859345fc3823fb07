/*
 * Tests fetches over HTTP with WinHttpGet and HttpTransfer against a local server that runs on a
 * thread of its own. Each test builds a TestServer with a callback that writes the raw reply
 * bytes. It points the fetch at the server's Url, then checks the reply string, the status, the
 * request line the server recorded, or the number of connections. The cases cover several statuses
 * and an empty body, the byte bound kMaxBytes, a stalled reply against short connect and total
 * limits, addresses that are refused before any connection is made, and a sink that refuses the
 * bytes.
 */
#include "online/HttpTransport.h"
#include "platform/win32/WinHttpGet.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

using platform::win32::HttpGetLimits;
using platform::win32::WinHttpGet;

namespace {

// A one-thread HTTP server on 127.0.0.1 for the tests: each connection gets
// the request read up to its blank line, then `respond` writes what it likes.
class TestServer {
public:
    // Port 0 is left in the zeroed address, so the system picks a free port and getsockname reads
    // it back into port_. The serve thread starts last, once listen_ and port_ are set.
    explicit TestServer(std::function<void(SOCKET)> respond) : respond_(std::move(respond)) {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        listen_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listen_, 8);
        int len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // stop_ is set before the listening socket is closed, so the accept that then fails ends
    // Serve's loop. The join waits for any respond_ still running, such as the two-second Sleep in
    // the stall test.
    ~TestServer() {
        stop_ = true;
        closesocket(listen_);
        thread_.join();
        WSACleanup();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Copied under the lock because Serve writes request_ on its own thread.
    std::string Request() {
        std::lock_guard<std::mutex> g(lock_);
        return request_;
    }
    // Counts every accepted connection, including one whose request never arrived whole.
    int Connections() const { return connections_; }

private:
    // Connections are handled one at a time: a slow respond_ holds back the next accept. Only the
    // last connection's request is kept.
    void Serve() {
        while (!stop_) {
            SOCKET c = accept(listen_, nullptr, nullptr);
            if (c == INVALID_SOCKET) return;
            ++connections_;
            std::string req;
            char buf[4096];
            // Reading stops at the first blank line or when recv returns 0 or an error. Any body
            // the client sends is left unread.
            while (req.find("\r\n\r\n") == std::string::npos) {
                const int n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
            }
            {
                std::lock_guard<std::mutex> g(lock_);
                request_ = req;
            }
            respond_(c);
            closesocket(c);
        }
    }

    std::function<void(SOCKET)> respond_;
    SOCKET listen_ = INVALID_SOCKET;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::mutex lock_;
    std::string request_;
};

// send may write only part of the bytes, so this loops on the rest. It stops quietly on an error,
// such as the client closing early once it has had enough of an oversized reply.
void Send(SOCKET c, const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const int n = send(c, bytes.data() + at, static_cast<int>(bytes.size() - at), 0);
        if (n <= 0) return;
        at += static_cast<size_t>(n);
    }
}

// Any status other than 200 gets the reason "Not Found". Content-Length follows the body, so
// Reply(404, "missing") says 7. Connection: close marks the end of the reply.
std::string Reply(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

TEST(WinHttpGet, TheBodyAndStatusOfAnyReplyComeBackAndNothingIsCached) {
    struct Case {
        int status;
        std::string body;
    };
    // A 404 counts as a fetch that worked: only the status tells it apart. The third case has an
    // empty body.
    for (const Case& c : {Case{200, "{\"rlt\":true}"}, Case{404, "missing"}, Case{200, ""}}) {
        TestServer server([&](SOCKET s) { Send(s, Reply(c.status, c.body)); });
        std::string reply = "before:";
        long status = -1;
        EXPECT_TRUE(WinHttpGet(server.Url("/stat?a=1&b=%E6%8A%A4"), reply, &status)) << c.status;
        EXPECT_EQ(status, c.status);
        // The reply starts non-empty to show that the body is appended, not written over.
        EXPECT_EQ(reply, "before:" + c.body);  // appended
        const std::string request = server.Request();
        // rfind from position 0 is a prefix test. The percent escapes of the query must reach the
        // server exactly as given.
        EXPECT_EQ(request.rfind("GET /stat?a=1&b=%E6%8A%A4 HTTP/1.1\r\n", 0), 0u) << request;
        EXPECT_NE(request.find("Cache-Control: no-cache"), std::string::npos) << request;
    }
}

TEST(WinHttpGet, AReplyOverOneMebibyteFailsKeepingTheBound) {
    // Ten bytes past the bound: the fetch fails, yet the reply keeps exactly kMaxBytes bytes.
    const std::string body(HttpGetLimits::kMaxBytes + 10, 'x');
    TestServer server([&](SOCKET s) { Send(s, Reply(200, body)); });
    std::string reply;
    EXPECT_FALSE(WinHttpGet(server.Url("/big"), reply));
    EXPECT_EQ(reply.size(), HttpGetLimits::kMaxBytes);
    // Exactly the bound is a whole reply.
    const std::string fits(HttpGetLimits::kMaxBytes, 'y');
    TestServer exact([&](SOCKET s) { Send(s, Reply(200, fits)); });
    reply.clear();
    EXPECT_TRUE(WinHttpGet(exact.Url("/fits"), reply));
    EXPECT_EQ(reply.size(), HttpGetLimits::kMaxBytes);
}

// The header promises 100 bytes, only 4 come, and the connection stays open for 2 s.
TEST(WinHttpGet, AServerThatNeverAnswersIsGivenUpWithinTheLimit) {
    TestServer server([](SOCKET s) {
        Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf");  // and then nothing
        Sleep(2000);
    });
    HttpGetLimits limits;
    limits.connectMs = 500;
    limits.totalMs = 800;
    std::string reply;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WinHttpGet(server.Url("/stall"), reply, nullptr, limits));
    // Only the call is timed. The server's destructor, which waits out the 2 s Sleep, runs later.
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(2500));
}

TEST(WinHttpGet, OnlyHttpAndHttpsAddressesAreFetched) {
    TestServer server([](SOCKET s) { Send(s, Reply(200, "no")); });
    const std::string port = server.Url("").substr(std::string("http://127.0.0.1").size());
    // An ftp address aimed at the live port, a file address, one with no scheme at all, and an
    // empty one.
    const std::string urls[] = {"ftp://127.0.0.1" + port + "/", "file:///C:/windows/win.ini", "127.0.0.1" + port, ""};
    for (const std::string& url : urls) {
        std::string reply;
        EXPECT_FALSE(WinHttpGet(url, reply)) << url;
        EXPECT_TRUE(reply.empty()) << url;
    }
    // Zero means each address was refused before any connection was made.
    EXPECT_EQ(server.Connections(), 0);
}

// The program's fetches go through this transport: the reply reaches their
// sink whole, and a sink that refuses the bytes fails the transfer.
TEST(WinHttpTransport, TheReplyGoesToTheSinkWhichMayRefuseIt) {
    struct Collect : ReplySink {
        bool refuse = false;
        std::string got;
        bool Take(const char* data, std::size_t size) override {
            if (refuse) return false;
            got.append(data, size);
            return true;
        }
    };
    TestServer server([&](SOCKET s) { Send(s, Reply(404, "missing")); });
    Collect sink;
    long status = 0;
    // A 404 still goes through the sink whole and returns true, with the status beside it.
    EXPECT_TRUE(HttpTransfer(server.Url("/tips"), sink, TransferLimits{2000, 5000}, &status));
    EXPECT_EQ(status, 404);
    EXPECT_EQ(sink.got, "missing");
    Collect refusing;
    refusing.refuse = true;
    // The server answers as before. Only the sink's false fails the transfer.
    EXPECT_FALSE(HttpTransfer(server.Url("/tips"), refusing, TransferLimits{2000, 5000}, nullptr));
}
