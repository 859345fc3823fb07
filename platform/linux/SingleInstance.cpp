#include "platform/SingleInstance.h"

#include "platform/Paths.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

// Far more than a window id and a display name need.
constexpr size_t kMaxRecordBytes = 512;

std::optional<InstanceRecord> ReadRecord(int fd) {
    std::string text;
    if (lseek(fd, 0, SEEK_SET) != 0 || !ReadAll(fd, kMaxRecordBytes, text)) return std::nullopt;
    return ParseInstanceRecord(text);
}

}  // namespace

std::string InstanceLockPath() { return RuntimeDir() + "/tavolen.lock"; }

std::string FormatInstanceRecord(const InstanceRecord& record) {
    return std::to_string(record.window) + ' ' + record.display + '\n';
}

std::optional<InstanceRecord> ParseInstanceRecord(const std::string& text) {
    // Only a whole record ends in its newline: a partly written one is none.
    const size_t space = text.find(' ');
    if (space == std::string::npos || text.empty() || text.back() != '\n' || text.find('\n') != text.size() - 1)
        return std::nullopt;
    InstanceRecord record;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + space, record.window);
    if (ec != std::errc() || end != text.data() + space || record.window == 0) return std::nullopt;
    record.display = text.substr(space + 1, text.size() - space - 2);
    return record;
}

SingleInstance::Result SingleInstance::Acquire() {
    if (!fd_.ok()) {
        const std::string dir = RuntimeDir();
        if (!MakePrivateDir(dir, why_)) return Result::Refused;
        const std::string path = InstanceLockPath();
        fd_.reset(OpenOwnFile(path));
        if (!fd_.ok()) {
            why_ = path + (errno == ELOOP    ? " is a symbolic link"
                           : errno == EPERM  ? " belongs to another user"
                           : errno == EINVAL ? " is not a plain file"
                                             : std::string(": ") + std::strerror(errno));
            return Result::Refused;
        }
    }
    if (flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return Result::HeldByAnother;
        why_ = InstanceLockPath() + " cannot be locked: " + std::strerror(errno);
        return Result::Refused;
    }
    held_ = true;
    // A record in a lock nobody held was left by an instance that is gone.
    stale_ = ReadRecord(fd_.get());
    Withdraw();
    return Result::Acquired;
}

bool SingleInstance::PublishInstanceWindow(const InstanceRecord& record) {
    if (!held_) return false;
    // A reader sees no record, or one still lacking its final newline, until
    // the whole record is written.
    const std::string text = FormatInstanceRecord(record);
    return ftruncate(fd_.get(), 0) == 0 && lseek(fd_.get(), 0, SEEK_SET) == 0 &&
           WriteAll(fd_.get(), text.data(), text.size());
}

bool SingleInstance::Withdraw() { return held_ && ftruncate(fd_.get(), 0) == 0; }

std::optional<InstanceRecord> SingleInstance::FindRunningInstance() const {
    if (!fd_.ok() || held_) return std::nullopt;
    return ReadRecord(fd_.get());
}

}  // namespace platform
