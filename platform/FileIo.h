#pragma once
// Small file helpers: a descriptor that closes itself, whole reads and
// writes that go on after interrupted or short system calls, a file
// replaced whole through a temporary file, and files of a private folder that
// are never reached through a link or taken over from someone else.
// On Windows a descriptor is the C runtime's, over a file handle; a link is
// any reparse point; a replaced file takes its folder's permissions in place
// of `mode`; a file's identity is its volume serial number and file index.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Closes the held descriptor and takes `fd` instead.
    void reset(int fd = -1);
    // Gives the descriptor up without closing it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Writes all `size` bytes; false on an error.
bool WriteAll(int fd, const void* data, size_t size);

enum class ReadStatus {
    Ok,
    Missing,     // no such file (or folder)
    NotRegular,  // a FIFO, a device, a folder, a socket: refused unread
    TooLarge,    // over the caller's limit: refused unread
    Failed,      // any other error of open or read
};

// Reads a regular file whole into `out`. The open never waits (a FIFO or a
// device cannot hold the caller) and at most `limit` bytes are ever kept, so
// a file that grows while it is read is refused too.
ReadStatus ReadWhole(const std::string& path, std::string& out, size_t limit);

// The path with every symbolic link resolved; empty when it does not exist.
std::string ResolvedPath(const std::string& path);

// Writes `data` to the new file `tmp` (a leftover of that name is
// overwritten, never followed if it is a link), syncs it, gives it exactly
// `mode` and renames it over `path`, so a reader sees the old file or the
// new one, never a part. `tmp` must be in the folder of `path`. On failure
// `tmp` is gone, `path` untouched and errno says why.
bool ReplaceFile(const std::string& path, const std::string& tmp, std::string_view data, unsigned mode);
// Appends what `fd` holds from its position to its end to `out`; false on
// an error or when `out` would grow beyond `maxBytes` (errno EFBIG).
bool ReadAll(int fd, size_t maxBytes, std::string& out);

// Opens an existing file (or folder) for reading only; the descriptor, or -1
// with errno set. What it is stays for the caller to ask (FileInfoOf).
int OpenForReading(const std::string& path);
// A second descriptor for the same open file, sharing its position, that no
// started program inherits; -1 with errno set.
int DuplicateFd(int fd);
// The descriptor's current position; -1 with errno set (ESPIPE for a pipe or
// a device, which has none).
int64_t FilePosition(int fd);
// Reads up to `size` bytes from `offset` on, leaving the descriptor's
// position where it was; the number read, fewer only at the end of the file
// or on an error. On Windows the position is put back after the read, so a
// descriptor read this way must not be read by two threads at once.
size_t ReadAt(int fd, uint64_t offset, void* buffer, size_t size);

struct FileInfo {
    bool regular = false;  // a plain file: not a folder, pipe, device or socket
    uint64_t size = 0;
};
// What the descriptor's file is; false with errno set when it cannot be told.
bool FileInfoOf(int fd, FileInfo& info);

// Takes an exclusive lock of the whole file without waiting: false (errno
// EWOULDBLOCK) when another open of it holds one. Closing the descriptor
// drops it. On Windows the lock also keeps other opens from reading or
// writing the file meanwhile.
bool TryLockExclusive(int fd);
// Cuts or extends the file to `size` bytes; the position does not move.
bool TruncateFile(int fd, uint64_t size);

// Which file a descriptor refers to, so that a path can later be checked to
// still name that same file.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Opens a file of this user's private folder for reading and writing,
// without truncating it. A new file is created 0600 with O_EXCL; an existing
// one must be a regular file of this user, and a link is never followed. The
// descriptor, or -1 with errno set (ELOOP for a link, EPERM for another
// user's file, EINVAL for anything that is not a regular file).
int OpenOwnFile(const std::string& path, FileIdentity* identity = nullptr);
// Reads the file at `path` only while it is still `expected`, a regular file
// of this user of at most `maxBytes`; false otherwise.
bool ReadOwnFile(const std::string& path, const FileIdentity& expected, size_t maxBytes, std::string& out);

}  // namespace platform
