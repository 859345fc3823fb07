#include "online/HttpFetch.h"

#include "online/HttpTransport.h"
#include "online/Utf8.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"

#include <atomic>

namespace {

constexpr long kConnectTimeoutMs = 10000;
constexpr long kTotalTimeoutMs = 60000;

// Plain atomics: still valid while detached fetches run during process exit.
std::atomic<long> gConnectTimeoutMs{kConnectTimeoutMs};
std::atomic<long> gTotalTimeoutMs{kTotalTimeoutMs};

class ReplyFile {
public:
    // Creates or opens the file, takes the lock, then truncates: truncating
    // first would wipe the bytes of a fetch that still holds the file. Only a
    // plain file of this user is written, never one reached through a link.
    bool Open(const std::string& path, platform::FileIdentity* identity) {
        if (path.empty()) return false;
        fd_.reset(platform::OpenOwnFile(path, identity));
        if (!fd_.ok()) return false;
        return platform::TryLockExclusive(fd_.get()) && platform::TruncateFile(fd_.get(), 0);
    }
    bool Write(const char* data, size_t size) { return platform::WriteAll(fd_.get(), data, size); }

private:
    platform::UniqueFd fd_;  // closing it also drops the lock
};

// Keeps the reply in memory (and in the file, when there is one), up to the bound.
class Sink : public ReplySink {
public:
    Sink(std::string& reply, ReplyFile* file) : reply_(reply), file_(file) {}
    bool Take(const char* data, size_t size) override {
        if (received_ + size > kMaxReplyBytes) return false;
        if (file_ && !file_->Write(data, size)) return false;
        try {
            reply_.append(data, size);
        } catch (...) {
            return false;
        }
        received_ += size;
        return true;
    }

private:
    std::string& reply_;
    ReplyFile* file_;
    size_t received_ = 0;
};

bool Transfer(const std::string& url, Sink& sink, long* httpStatus = nullptr) {
    return HttpTransfer(url, sink, TransferLimits{gConnectTimeoutMs.load(), gTotalTimeoutMs.load()}, httpStatus);
}

}  // namespace

bool FetchToFile(const std::string& url, const std::string& path, std::string& reply,
                 platform::FileIdentity* written) {
    ReplyFile file;
    if (!file.Open(path, written)) return false;
    Sink sink(reply, &file);
    return Transfer(url, sink);
}

bool FetchText(const std::string& url, std::u16string& text, long* httpStatus) {
    // Decoded as a whole: a character split between two network reads must
    // not turn into replacement characters.
    std::string bytes;
    Sink sink(bytes, nullptr);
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
