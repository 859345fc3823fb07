/*
 * Allows one instance per user. Acquire takes a non-blocking exclusive flock on a lock file in
 * RuntimeDir. The running instance publishes its window id into a four-byte POSIX shared-memory
 * object named after the user id, and a later start reads that id with FindRunningInstance.
 */
#include "platform/SingleInstance.h"

#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

std::string InstanceLockPath() { return RuntimeDir() + "/tavolen.lock"; }

std::string InstanceShareName() { return "/OrvexShareMap-" + std::to_string(getuid()); }

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) close(fd_);
}

bool SingleInstance::Acquire() {
    fd_ = open(InstanceLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return true;  // no place for a lock: run rather than refuse to start
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    // Only EWOULDBLOCK counts as another holder; any other flock failure also returns true, so the
    // process runs.
    alreadyRunning_ = (errno == EWOULDBLOCK);
    close(fd_);
    // On failure the descriptor is closed, so this process holds no lock.
    fd_ = -1;
    return !alreadyRunning_;
}

bool PublishInstanceWindow(uint32_t windowId) {
    // Kept open and mapped for the life of the process, like the record it replaces.
    static void* view = nullptr;
    const std::string name = InstanceShareName();
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The object is sized to four bytes so that the mapping below is backed.
    if (ftruncate(fd, sizeof(uint32_t)) != 0) {
        close(fd);
        return false;
    }
    // The mapping is made on the first call only; later calls reuse it and just overwrite the
    // value.
    if (!view) view = mmap(nullptr, sizeof(uint32_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (view == MAP_FAILED) {
        view = nullptr;
        return false;
    }
    std::memcpy(view, &windowId, sizeof windowId);
    return true;
}

uint32_t FindRunningInstance() {
    int fd = shm_open(InstanceShareName().c_str(), O_RDONLY | O_CLOEXEC, 0);
    // A missing object reads as 0, the same as no window.
    if (fd < 0) return 0;
    void* view = mmap(nullptr, sizeof(uint32_t), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (view == MAP_FAILED) return 0;
    uint32_t id = 0;
    std::memcpy(&id, view, sizeof id);
    munmap(view, sizeof(uint32_t));
    return id;
}

}  // namespace platform
