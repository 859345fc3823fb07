/*
 * Runs one GET over the run-time loaded libcurl. An easy handle and a header list, both held by
 * unique_ptrs, are configured and performed, then released on every return. OnData passes each
 * received chunk to the caller's sink.
 */
#include "online/HttpTransport.h"

#include "online/CurlLibrary.h"

#include <memory>

namespace {

struct CurlEasyDeleter {
    // Curl() returns the same cached table that made the handle, so it is non-null here.
    void operator()(CURL* h) const { Curl()->easy_cleanup(h); }
};
struct CurlListDeleter {
    void operator()(curl_slist* l) const { Curl()->slist_free_all(l); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// curl passes 1 as the second argument, so the third is the byte count of the chunk.
size_t OnData(char* data, size_t, size_t size, void* context) {
    // Returning anything but `size` makes curl end the transfer as failed.
    return static_cast<ReplySink*>(context)->Take(data, size) ? size : 0;
}

}  // namespace

bool HttpTransfer(const std::string& url, ReplySink& sink, const TransferLimits& limits, long* httpStatus) {
    // Zeroed first, so every early return reports no status.
    if (httpStatus) *httpStatus = 0;
    const CurlLibrary* curl = Curl();
    if (!curl) return false;
    CurlEasy easy(curl->easy_init());
    if (!easy) return false;
    CurlList headers(curl->slist_append(nullptr, "Cache-Control: no-cache"));
    if (!headers) return false;
    CURL* h = easy.get();
    // The chain below stops at the first option curl refuses, and the transfer is then never
    // performed. Limiting redirect protocols keeps a redirect within http and https.
    const auto setopt = curl->easy_setopt;
    // A proxy is taken from the environment by curl itself when none is set here.
    bool ok = setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK &&
              setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
              setopt(h, CURLOPT_MAXREDIRS, 10L) == CURLE_OK &&
              setopt(h, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
              setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs) == CURLE_OK &&
              setopt(h, CURLOPT_TIMEOUT_MS, limits.totalMs) == CURLE_OK &&
              setopt(h, CURLOPT_WRITEFUNCTION, OnData) == CURLE_OK &&
              setopt(h, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
    ok = ok && curl->easy_perform(h) == CURLE_OK;
    // The status is read even after a failed perform, so a transfer the sink cut short still
    // reports whatever code arrived. A failed read leaves 0.
    if (httpStatus && curl->easy_getinfo(h, CURLINFO_RESPONSE_CODE, httpStatus) != CURLE_OK) *httpStatus = 0;
    return ok;
}
