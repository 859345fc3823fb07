/*
 * Owns descriptors and runs whole writes and reads over POSIX calls, retrying any call a signal
 * interrupts (EINTR).
 */
#include "platform/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

UniqueFd::~UniqueFd() { reset(); }

void UniqueFd::reset(int fd) {
    // Skipping a same-valued fd keeps reset(get()) from closing what it keeps.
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
        // A short write advances past the bytes written; the loop resumes there.
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadWhole(const std::string& path, std::string& out) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) return false;
    out.clear();
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Zero means end of file; after an error, out keeps the part already read.
        if (n == 0) return true;
        out.append(buf, static_cast<size_t>(n));
    }
}

}  // namespace platform
