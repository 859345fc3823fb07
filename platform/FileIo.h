#pragma once
// Small file helpers: a descriptor that closes itself, and whole reads and
// writes that go on after interrupted or short system calls.
#include <cstddef>
#include <string>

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

private:
    int fd_;
};

// Writes all `size` bytes; false on an error.
bool WriteAll(int fd, const void* data, size_t size);
// Reads the whole file into `out`; false when it cannot be opened or read.
bool ReadWhole(const std::string& path, std::string& out);

}  // namespace platform
