#include "platform/WatchedFile.h"

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Watches the folder of the path and, behind a link, the folder of its
// target, where the target is replaced when it is written.
bool WatchedFile::Watch(const std::string& path, const std::string& target) {
    changes_.reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!changes_.ok()) return false;
    const uint32_t mask = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                          IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
    for (const std::string& folder : {FolderOf(path), FolderOf(target)}) {
        if (inotify_add_watch(changes_.get(), folder.c_str(), mask) < 0) {
            changes_.reset();
            return false;
        }
    }
    target_ = target;
    return true;
}

// Drains the change queue; false when anything happened since the last look
// (or the watch is gone, after which a new one is set up).
bool WatchedFile::Unchanged() {
    bool unchanged = true;
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = read(changes_.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0 && errno != EAGAIN) {
                changes_.reset();
                return false;
            }
            break;
        }
        unchanged = false;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            // The folder went away or events were lost: start over.
            if (e->mask & (IN_IGNORED | IN_Q_OVERFLOW)) changes_.reset();
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
        if (!changes_.ok()) return false;
    }
    return unchanged;
}

ReadStatus WatchedFile::Read(const std::string& path, std::string& text) {
    std::lock_guard<std::mutex> g(m_);
    if (path != path_) {
        changes_.reset();
        valid_ = false;
        path_ = path;
    }
    if (changes_.ok() && valid_ && Unchanged()) {
        text = text_;
        return ReadStatus::Ok;
    }
    if (changes_.ok()) Unchanged();  // what is queued now is covered by the read below
    valid_ = false;
    ReadStatus status = ReadWhole(path, text, limit_);
    if (status != ReadStatus::Ok) return status;
    // A link may have been pointed elsewhere since the watch was set up.
    const std::string target = ResolvedPath(path);
    if (!changes_.ok() || target != target_) {
        // The file is there: watch its folder, then read again, so that a
        // change between the two reads is not missed. A missing file (and
        // folder) costs no watch at all.
        if (target.empty() || !Watch(path, target)) return ReadStatus::Ok;
        status = ReadWhole(path, text, limit_);
        if (status != ReadStatus::Ok) return status;
    }
    text_ = text;
    valid_ = true;
    return ReadStatus::Ok;
}

void WatchedFile::AfterForkInChild() {
    changes_.reset();
    valid_ = false;
    path_.clear();
    target_.clear();
    m_.unlock();
}

}  // namespace platform
