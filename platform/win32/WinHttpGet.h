#pragma once
// One blocking HTTP GET through WinHTTP, for worker threads: the system's
// proxy settings, no cache, a bound on the connection time and on the whole
// transfer, and at most kMaxBytes of reply. Only http and https addresses.
#include <cstddef>
#include <string>

namespace platform::win32 {

struct HttpGetLimits {
    static constexpr std::size_t kMaxBytes = 1024 * 1024;
    long connectMs = 10000;
    long totalMs = 60000;
};

// Appends the reply's body to `reply`. True when the server ended the reply
// normally within the limits (whatever its status); `status` receives the
// status code, 0 when none came. A reply over kMaxBytes fails, keeping the
// bytes read up to the bound.
bool WinHttpGet(const std::string& url, std::string& reply, long* status = nullptr,
                const HttpGetLimits& limits = HttpGetLimits());

}  // namespace platform::win32
