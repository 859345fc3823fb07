/*
 * Performs one GET. The URL is cracked into host and path, then a session, a connection and a
 * request are opened in that order; the request is sent, the status is read, and the body is read
 * in 16 KiB chunks into `reply`. A steady-clock deadline taken from totalMs bounds the whole call.
 * Before each send, receive or read, the request's send and receive timeouts are set to whatever
 * time is left. The handles are closed in reverse order as they leave scope, so the request closes
 * before its connection and session.
 */
#include "platform/win32/WinHttpGet.h"

#include "platform/win32/RegistryStore.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>

namespace platform::win32 {
namespace {

// A WinHTTP handle, closed when it goes.
class Handle {
public:
    explicit Handle(HINTERNET h = nullptr) : h_(h) {}
    ~Handle() {
        if (h_) WinHttpCloseHandle(h_);
    }
    void reset(HINTERNET h) {
        if (h_) WinHttpCloseHandle(h_);
        h_ = h;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HINTERNET get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HINTERNET h_;
};

// Makes a millisecond count fit WinHTTP's int timeouts, never below 1: -5 or 0 gives 1, and 2500
// stays 2500.
int Clamp(long ms) { return ms <= 0 ? 1 : ms > 0x7fffffff ? 0x7fffffff : static_cast<int>(ms); }

}  // namespace

bool WinHttpGet(const std::string& url, std::string& reply, long* status, const HttpGetLimits& limits) {
    // The status is cleared first, so every early failure leaves 0.
    if (status) *status = 0;
    const std::wstring wide = WideFromUtf8(url);
    if (wide.empty()) return false;
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A length of -1 asks WinHttpCrackUrl for pointers into `wide` with each part's length, so
    // host and path are built from pointer and length.
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    // The deadline is fixed once; left() gives the milliseconds remaining, negative once it has
    // passed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.totalMs);
    auto left = [&] {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    };

    // The user's proxy settings (Windows 8.1 and later), else WinHTTP's own.
    Handle session(WinHttpOpen(L"Tavolen", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session)
        session.reset(WinHttpOpen(L"Tavolen", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return false;
    // Resolve, send and receive get the whole budget, and connect gets the smaller of the two
    // limits: connectMs 10000 with totalMs 3000 gives a 3000 ms connect.
    const int total = Clamp(limits.totalMs);
    WinHttpSetTimeouts(session.get(), total, Clamp(std::min(limits.connectMs, limits.totalMs)), total, total);
    Handle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection) return false;
    Handle request(WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                      WINHTTP_DEFAULT_ACCEPT_TYPES,
                                      WINHTTP_FLAG_REFRESH | (parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0)));
    if (!request) return false;
    // Neither we nor a proxy between may answer from a cache.
    WinHttpAddRequestHeaders(request.get(), L"Cache-Control: no-cache\r\nPragma: no-cache", static_cast<DWORD>(-1),
                             WINHTTP_ADDREQ_FLAG_ADD);
    // Each wait for the server may take only what is left of the whole.
    auto boundWait = [&] {
        // With totalMs 60000 and 59000 already spent this sets 1000 ms; once the deadline has
        // passed, Clamp still gives 1.
        DWORD ms = static_cast<DWORD>(Clamp(left()));
        WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
        WinHttpSetOption(request.get(), WINHTTP_OPTION_SEND_TIMEOUT, &ms, sizeof ms);
    };
    boundWait();
    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
        return false;
    boundWait();
    // Because a spent budget still clamps to 1 ms, the deadline is checked explicitly before
    // waiting for headers.
    if (left() <= 0 || !WinHttpReceiveResponse(request.get(), nullptr)) return false;
    DWORD code = 0;
    DWORD size = sizeof code;
    // A failed status query leaves 0 and the body is still read.
    if (WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &code, &size, WINHTTP_NO_HEADER_INDEX) &&
        status)
        *status = static_cast<long>(code);

    std::size_t received = 0;
    char buffer[16384];
    for (;;) {
        // Checked before every chunk, so a slow trickle of quick reads still ends in false.
        if (left() <= 0) return false;
        boundWait();
        DWORD got = 0;
        if (!WinHttpReadData(request.get(), buffer, sizeof buffer, &got)) return false;
        if (got == 0) return true;  // the end of the reply
        // With received 1040000, kMaxBytes 1048576 and got 16384, room is 8576: that much is
        // appended and the call fails. `received` counts only this call's bytes, not what `reply`
        // held before.
        const std::size_t room = HttpGetLimits::kMaxBytes - received;
        if (got > room) {
            reply.append(buffer, room);
            return false;
        }
        reply.append(buffer, got);
        received += got;
    }
}

}  // namespace platform::win32
