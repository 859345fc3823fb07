/*
 * POSIX file helpers: UniqueFd owns one descriptor, and the read and write loops retry on EINTR
 * and cap sizes. OpenOwnFile creates or reopens a file only if it is a regular file of this user
 * and records its device and inode. ReadOwnFile then reads only if the file at the path still has
 * that identity. ReplaceFile writes a temporary file, syncs it and renames it over the target.
 */
#include "platform/FileIo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

UniqueFd::~UniqueFd() { reset(); }

void UniqueFd::reset(int fd) {
    // Resetting to the descriptor already held does not close it.
    if (fd_ >= 0 && fd_ != fd) close(fd_);
    fd_ = fd;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write continues from where it stopped.
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

ReadStatus ReadWhole(const std::string& path, std::string& out, size_t limit) {
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever.
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.ok()) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) return ReadStatus::Failed;
    if (!S_ISREG(st.st_mode)) return ReadStatus::NotRegular;
    // The size is checked up front, and ReadAll's cap still catches a file that grows after fstat.
    if (static_cast<unsigned long long>(st.st_size) > limit) return ReadStatus::TooLarge;
    out.clear();
    out.reserve(static_cast<size_t>(st.st_size));
    if (ReadAll(fd.get(), limit, out)) return ReadStatus::Ok;
    // EFBIG comes from ReadAll when the limit is crossed.
    const bool tooLarge = errno == EFBIG;
    out.clear();
    return tooLarge ? ReadStatus::TooLarge : ReadStatus::Failed;
}

bool ReadAll(int fd, size_t maxBytes, std::string& out) {
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        // Compares against the room left instead of adding, so nothing overflows; out.size() must
        // not exceed maxBytes. With maxBytes 10000, 8192 bytes held and n 4096, 4096 > 1808 fails
        // with EFBIG.
        if (static_cast<size_t>(n) > maxBytes - out.size()) {
            errno = EFBIG;
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
}

int OpenForReading(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int DuplicateFd(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 0); }

// -1 on error, for example on a descriptor that cannot seek.
int64_t FilePosition(int fd) { return lseek(fd, 0, SEEK_CUR); }

size_t ReadAt(int fd, uint64_t offset, void* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, static_cast<char*>(buffer) + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // End of file and an error both stop the loop, so a short count does not say which
        // happened.
        if (n <= 0) break;
        done += size_t(n);
    }
    return done;
}

bool FileInfoOf(int fd, FileInfo& info) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    info.regular = S_ISREG(st.st_mode);
    info.size = static_cast<uint64_t>(st.st_size);
    return true;
}

// Does not wait: false when another descriptor holds the lock.
bool TryLockExclusive(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool TruncateFile(int fd, uint64_t size) { return ftruncate(fd, off_t(size)) == 0; }

namespace {

FileIdentity IdentityOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// A regular file of this user; errno says what else it is.
bool IsOwnRegularFile(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    if (st.st_uid != geteuid()) {
        errno = EPERM;
        return false;
    }
    return true;
}

}  // namespace

int OpenOwnFile(const std::string& path, FileIdentity* identity) {
    // O_EXCL never follows a link and never opens what someone else put
    // there; only when the name exists is the existing file considered. A
    // non-blocking open keeps a FIFO from stalling the caller.
    UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // A second open without O_CREAT; O_NOFOLLOW makes a symbolic link fail here instead of being
    // followed.
    if (!fd.ok() && errno == EEXIST) fd.reset(open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.ok()) return -1;
    struct stat st {};
    // fstat on the descriptor checks what was actually opened, not whatever the name points to
    // later.
    if (fstat(fd.get(), &st) != 0 || !IsOwnRegularFile(st)) return -1;
    if (identity) *identity = IdentityOf(st);
    return fd.release();
}

bool ReadOwnFile(const std::string& path, const FileIdentity& expected, size_t maxBytes, std::string& out) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    // The identity check refuses a file swapped in since OpenOwnFile recorded it.
    if (!fd.ok() || fstat(fd.get(), &st) != 0 || !IsOwnRegularFile(st) || !(IdentityOf(st) == expected)) return false;
    out.clear();
    return ReadAll(fd.get(), maxBytes, out);
}

std::string ResolvedPath(const std::string& path) {
    char buf[PATH_MAX];
    // Empty when the path does not exist or cannot be resolved.
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

bool ReplaceFile(const std::string& path, const std::string& tmp, std::string_view data, unsigned mode) {
    bool written = false;
    {
        UniqueFd fd(open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        if (!fd.ok()) return false;
        struct stat st {};
        // fchmod, not the mode of open(): the umask must not change a kept mode.
        written = fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && WriteAll(fd.get(), data.data(), data.size()) &&
                  fchmod(fd.get(), static_cast<mode_t>(mode & 07777)) == 0 && fsync(fd.get()) == 0;
    }
    // The descriptor is already closed by its scope. rename replaces the target in one step, so
    // readers see the old or the new contents.
    if (written && rename(tmp.c_str(), path.c_str()) == 0) return true;
    // errno is kept across unlink so the caller sees the cause of the failure.
    const int why = errno;
    unlink(tmp.c_str());
    errno = why;
    return false;
}

}  // namespace platform
