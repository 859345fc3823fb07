#include "online/HttpFetch.h"

#include "online/CurlLibrary.h"
#include "online/Utf8.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr long kConnectTimeoutMs = 10000;
constexpr long kTotalTimeoutMs = 60000;

// Plain atomics: still valid while detached fetches run during process exit.
std::atomic<long> gConnectTimeoutMs{kConnectTimeoutMs};
std::atomic<long> gTotalTimeoutMs{kTotalTimeoutMs};

struct CurlEasyDeleter {
    void operator()(CURL* h) const { Curl()->easy_cleanup(h); }
};
struct CurlListDeleter {
    void operator()(curl_slist* l) const { Curl()->slist_free_all(l); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

class ReplyFile {
public:
    // Creates or opens the file, takes the lock, then truncates: truncating
    // first would wipe the bytes of a fetch that still holds the file. Only a
    // plain file of this user is written, never one reached through a link.
    bool Open(const std::string& path, platform::FileIdentity* identity) {
        if (path.empty()) return false;
        fd_.reset(platform::OpenOwnFile(path, identity));
        if (!fd_.ok()) return false;
        return flock(fd_.get(), LOCK_EX | LOCK_NB) == 0 && ftruncate(fd_.get(), 0) == 0;
    }
    bool Write(const char* data, size_t size) { return platform::WriteAll(fd_.get(), data, size); }

private:
    platform::UniqueFd fd_;  // closing it also drops the lock
};

struct Sink {
    std::string* reply = nullptr;
    ReplyFile* file = nullptr;
    size_t received = 0;
};

size_t OnData(char* data, size_t, size_t size, void* context) {
    auto* sink = static_cast<Sink*>(context);
    // Returning anything but `size` makes curl end the transfer as failed.
    if (sink->received + size > kMaxReplyBytes) return 0;
    if (sink->file && !sink->file->Write(data, size)) return 0;
    try {
        sink->reply->append(data, size);
    } catch (...) {
        return 0;
    }
    sink->received += size;
    return size;
}

bool Transfer(const std::string& url, Sink& sink, long* httpStatus = nullptr) {
    if (httpStatus) *httpStatus = 0;
    const CurlLibrary* curl = Curl();
    if (!curl) return false;
    CurlEasy easy(curl->easy_init());
    if (!easy) return false;
    CurlList headers(curl->slist_append(nullptr, "Cache-Control: no-cache"));
    if (!headers) return false;
    CURL* h = easy.get();
    const auto setopt = curl->easy_setopt;
    // A proxy is taken from the environment by curl itself when none is set here.
    bool ok = setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK &&
              setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
              setopt(h, CURLOPT_MAXREDIRS, 10L) == CURLE_OK &&
              setopt(h, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
              setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              setopt(h, CURLOPT_CONNECTTIMEOUT_MS, gConnectTimeoutMs.load()) == CURLE_OK &&
              setopt(h, CURLOPT_TIMEOUT_MS, gTotalTimeoutMs.load()) == CURLE_OK &&
              setopt(h, CURLOPT_WRITEFUNCTION, OnData) == CURLE_OK &&
              setopt(h, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
    ok = ok && curl->easy_perform(h) == CURLE_OK;
    if (httpStatus && curl->easy_getinfo(h, CURLINFO_RESPONSE_CODE, httpStatus) != CURLE_OK) *httpStatus = 0;
    return ok;
}

}  // namespace

bool FetchToFile(const std::string& url, const std::string& path, std::string& reply,
                 platform::FileIdentity* written) {
    ReplyFile file;
    if (!file.Open(path, written)) return false;
    Sink sink{&reply, &file, 0};
    return Transfer(url, sink);
}

bool FetchText(const std::string& url, std::u16string& text, long* httpStatus) {
    // Decoded as a whole: a character split between two network reads must
    // not turn into replacement characters.
    std::string bytes;
    Sink sink{&bytes, nullptr, 0};
    bool ok = Transfer(url, sink, httpStatus);
    text += Utf8ToUtf16(bytes);
    return ok;
}

std::string ReplyFilePath(std::string_view name) {
    std::string dir = platform::TempDir();
    if (dir.empty()) return {};
    return dir.append(name);
}

void SetFetchTimeoutsForTesting(long connectMs, long totalMs) {
    gConnectTimeoutMs = connectMs > 0 ? connectMs : kConnectTimeoutMs;
    gTotalTimeoutMs = totalMs > 0 ? totalMs : kTotalTimeoutMs;
}
