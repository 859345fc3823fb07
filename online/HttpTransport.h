#pragma once
// The one blocking GET under HttpFetch: libcurl on Linux, WinHTTP on
// Windows. The bytes go to a sink that bounds the reply and may refuse them.
#include <cstddef>
#include <string>

class ReplySink {
public:
    virtual ~ReplySink() = default;
    // False ends the transfer as failed (the reply is too large, or the
    // bytes could not be kept).
    virtual bool Take(const char* data, std::size_t size) = 0;
};

struct TransferLimits {
    long connectMs;
    long totalMs;
};

// GETs `url` (http and https only, redirects followed, no cache, the
// proxy of the environment or the system) into `sink`. True when the server
// ended the reply normally; `httpStatus`, when given, receives the status
// code (0 when none came).
bool HttpTransfer(const std::string& url, ReplySink& sink, const TransferLimits& limits, long* httpStatus);
