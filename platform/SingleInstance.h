#pragma once
// One running Tavolen per session: an flock on "tavolen.lock" in the
// session's private runtime folder (released by the kernel when the process
// dies, so a crash never blocks the next start). The same file carries the
// hand-over record, the display and settings window of the instance that
// holds the lock, through which a second start reaches it: the record can
// only ever describe the holder of the lock it sits in.
// On Windows the lock is the named mutex and the record the shared section
// "OrvexShareMap" (InstanceHandOver): the system removes both with their
// last handle, so no record is ever stale, and the display stays empty.
#include "platform/FileIo.h"
#ifdef _WIN32
#include "platform/win32/InstanceHandOver.h"
#endif

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Where a second start finds the running instance.
struct InstanceRecord {
    uint32_t window = 0;  // the settings window
    std::string display;  // the X display it is on
};

#ifndef _WIN32
// The record as stored: "<window> <display>\n".
std::string FormatInstanceRecord(const InstanceRecord& record);
// Nothing for text that is not one whole record (an empty file, a record
// still being written).
std::optional<InstanceRecord> ParseInstanceRecord(const std::string& text);
#endif

class SingleInstance {
public:
    enum class Result {
        Acquired,       // this process is the instance
        HeldByAnother,  // another process holds the lock
        Refused,        // the lock cannot be taken safely: see Why()
    };

    SingleInstance() = default;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock in RuntimeDir(); may be called again while another one
    // holds it. Refused when the folder is not private or the lock file is
    // not a plain file of this user: running anyway could let two instances
    // fight over the display.
    Result Acquire();
    // Why the lock was refused: one line without its newline.
    const std::string& Why() const { return why_; }
    // After Acquired: the record that an instance which did not end cleanly
    // left behind, if any. It is removed from the file.
    const std::optional<InstanceRecord>& StaleRecord() const { return stale_; }

    // While holding the lock: stores this instance's record.
    bool PublishInstanceWindow(const InstanceRecord& record);
    // Removes this instance's record (clean exit). Only a truncation of the
    // file: safe at any point of an exit. A record left behind is reported
    // as stale by the next start.
    bool Withdraw();
    // While another one holds the lock: its record, or nothing while it has
    // not written one yet.
    std::optional<InstanceRecord> FindRunningInstance() const;

private:
#ifdef _WIN32
    win32::InstanceHandOver handOver_;
#else
    UniqueFd fd_;
#endif
    bool held_ = false;
    std::string why_;
    std::optional<InstanceRecord> stale_;
};

// Path of the lock file (on Windows the name of the mutex), for messages.
std::string InstanceLockPath();

}  // namespace platform
