#include "platform/WatchedFile.h"

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

bool WatchedFile::Watch(const std::string& path) {
    changes_.reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!changes_.ok()) return false;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const uint32_t mask = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                          IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
    if (inotify_add_watch(changes_.get(), folder.c_str(), mask) < 0) {
        changes_.reset();
        return false;
    }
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

bool WatchedFile::Read(const std::string& path, std::string& text) {
    std::lock_guard<std::mutex> g(m_);
    if (path != path_) {
        changes_.reset();
        valid_ = false;
        path_ = path;
    }
    if (changes_.ok() && valid_ && Unchanged()) {
        text = text_;
        return true;
    }
    if (changes_.ok()) Unchanged();  // what is queued now is covered by the read below
    valid_ = false;
    if (!ReadWhole(path, text)) return false;
    if (!changes_.ok()) {
        // The file is there: watch its folder, then read again, so that a
        // change between the two reads is not missed. A missing file (and
        // folder) costs no watch at all.
        if (!Watch(path)) return true;
        if (!ReadWhole(path, text)) return false;
    }
    text_ = text;
    valid_ = true;
    return true;
}

void WatchedFile::AfterForkInChild() {
    changes_.reset();
    valid_ = false;
    path_.clear();
    m_.unlock();
}

}  // namespace platform
