#pragma once
// A small file read whole and kept until something changes in its folder
// (inotify), so that readers asking several times a second do not reopen
// and reparse it each time. Any change in the folder (the file rewritten,
// replaced by rename, removed, the folder itself moved) makes the next read
// go to the disk again. When the file is a symbolic link, the folder of the
// file it leads to is watched too. Safe to use from several threads.
#include <cstddef>
#include <mutex>
#include <string>

#include "platform/FileIo.h"
#include "platform/FolderWatch.h"

namespace platform {

class WatchedFile {
public:
    // Files over `limit` bytes are refused (see ReadWhole).
    explicit WatchedFile(size_t limit) : limit_(limit) {}

    // The file's whole content; anything but Ok leaves nothing kept.
    ReadStatus Read(const std::string& path, std::string& text);
    // Around fork(): held across it, so the child never inherits the lock
    // taken; the child drops the parent's change queue, which is not its own
    // to read (see pthread_atfork).
    void BeforeFork() { m_.lock(); }
    void AfterForkInParent() { m_.unlock(); }
    void AfterForkInChild();

private:
    bool Watch(const std::string& path, const std::string& target);
    bool Unchanged();

    const size_t limit_;
    std::mutex m_;
    FolderWatch changes_;
    std::string path_;
    std::string target_;  // the resolved path the watch was set up for
    std::string text_;
    bool valid_ = false;
};

}  // namespace platform
