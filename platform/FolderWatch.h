#pragma once
// Changes in a few folders (a file written, replaced, created or removed,
// the folder itself moved), queued on a descriptor that a loop can watch and
// read without blocking.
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
    void Reset() { fd_.reset(); }
    bool Ok() const { return fd_.ok(); }
    // The descriptor that becomes readable with changes; -1 without a watch.
    int Fd() const { return fd_.get(); }
    // Reads what is queued. Lost: a folder went away or changes were
    // dropped; the watch is gone and must be set up again.
    Seen Drain();

private:
    UniqueFd fd_;
};

}  // namespace platform
