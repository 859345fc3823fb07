// The GET under HttpFetch on Windows: WinHTTP with the system's proxy. The
// reply comes whole within the same bound, then goes to the sink at once.
#include "online/HttpTransport.h"

#include "platform/win32/WinHttpGet.h"

bool HttpTransfer(const std::string& url, ReplySink& sink, const TransferLimits& limits, long* httpStatus) {
    platform::win32::HttpGetLimits bounds;
    bounds.connectMs = limits.connectMs;
    bounds.totalMs = limits.totalMs;
    std::string reply;
    const bool ok = platform::win32::WinHttpGet(url, reply, httpStatus, bounds);
    // The bytes that came are kept even when the transfer failed, as on Linux.
    const bool taken = reply.empty() || sink.Take(reply.data(), reply.size());
    return ok && taken;
}
