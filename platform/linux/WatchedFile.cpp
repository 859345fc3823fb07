#include "platform/WatchedFile.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

// Watches the folder of the path and, behind a link, the folder of its
// target, where the target is replaced when it is written.
bool WatchedFile::Watch(const std::string& path, const std::string& target) {
    if (!changes_.WatchFoldersOf({path, target})) return false;
    target_ = target;
    return true;
}

// Drains the change queue; false when anything happened since the last look
// (or the watch is gone, after which a new one is set up).
bool WatchedFile::Unchanged() { return changes_.Drain() == FolderWatch::Seen::Nothing; }

ReadStatus WatchedFile::Read(const std::string& path, std::string& text) {
    std::lock_guard<std::mutex> g(m_);
    if (path != path_) {
        changes_.Reset();
        valid_ = false;
        path_ = path;
    }
    if (changes_.Ok() && valid_ && Unchanged()) {
        text = text_;
        return ReadStatus::Ok;
    }
    if (changes_.Ok()) Unchanged();  // what is queued now is covered by the read below
    valid_ = false;
    ReadStatus status = ReadWhole(path, text, limit_);
    if (status != ReadStatus::Ok) return status;
    // A link may have been pointed elsewhere since the watch was set up.
    const std::string target = ResolvedPath(path);
    if (!changes_.Ok() || target != target_) {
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
    changes_.Reset();
    valid_ = false;
    path_.clear();
    target_.clear();
    m_.unlock();
}

}  // namespace platform
