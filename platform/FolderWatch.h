#pragma once
// Changes in a few folders (a file written, replaced, created or removed,
// the folder itself moved), queued on a descriptor that a loop can watch and
// read without blocking. On Windows the changes queue behind an event that
// the loop waits on instead of a descriptor; Drain() is the same.
#include <memory>
#include <string>
#include <vector>

#include "platform/FileIo.h"

namespace platform {

class FolderWatch {
public:
    enum class Seen { Nothing, Changes, Lost };

    // Watches these folders, in place of what was watched before. False when
    // the watch cannot be set up.
    bool Watch(const std::vector<std::string>& folders);
    // Watches the folders these files are in (where a file written by
    // replacement changes).
    bool WatchFoldersOf(const std::vector<std::string>& files);
#ifdef _WIN32
    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    void Reset();
    bool Ok() const { return folders_ != nullptr; }
    // The event (a HANDLE) that is set while changes wait to be drained;
    // null without a watch.
    void* Event() const;
#else
    void Reset() { fd_.reset(); }
    bool Ok() const { return fd_.ok(); }
    // The descriptor that becomes readable with changes; -1 without a watch.
    int Fd() const { return fd_.get(); }
#endif
    // Reads what is queued. Lost: a folder went away or changes were
    // dropped; the watch is gone and must be set up again.
    Seen Drain();

private:
#ifdef _WIN32
    struct Folders;
    std::unique_ptr<Folders> folders_;
#else
    UniqueFd fd_;
#endif
};

}  // namespace platform
