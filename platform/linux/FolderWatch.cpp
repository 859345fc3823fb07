/*
 * Watches folders with one inotify descriptor. Drain reports whether any event arrived since the
 * last call, or that the watch is gone and must be set up again. WatchFoldersOf watches each
 * file's parent folder, so changes to sibling files also count.
 */
#include "platform/FolderWatch.h"

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "a.txt" gives ".", "/a" gives "/", and "/etc/x/y" gives "/etc/x".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool FolderWatch::WatchFoldersOf(const std::vector<std::string>& files) {
    std::vector<std::string> folders;
    for (const std::string& file : files) folders.push_back(FolderOf(file));
    return Watch(folders);
}

bool FolderWatch::Watch(const std::vector<std::string>& folders) {
    // Resetting closes the previous descriptor, so each call replaces all earlier watches.
    fd_.reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd_.ok()) return false;
    const uint32_t mask = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                          IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
    for (const std::string& folder : folders) {
        if (inotify_add_watch(fd_.get(), folder.c_str(), mask) < 0) {
            // One folder that cannot be watched drops the whole watch.
            fd_.reset();
            return false;
        }
    }
    return true;
}

FolderWatch::Seen FolderWatch::Drain() {
    Seen seen = Seen::Nothing;
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = read(fd_.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // EAGAIN means the queue is empty; any other error loses the watch.
            if (n < 0 && errno != EAGAIN) {
                fd_.reset();
                return Seen::Lost;
            }
            break;
        }
        // Any event counts; names and kinds are not examined.
        seen = Seen::Changes;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            // The folder went away or events were lost: start over.
            if (e->mask & (IN_IGNORED | IN_Q_OVERFLOW)) fd_.reset();
            // Each record is the fixed header followed by len bytes of name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
        if (!fd_.ok()) return Seen::Lost;
    }
    return seen;
}

}  // namespace platform
