#include "uilib/skin/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace UiLib {

namespace {

class CUniqueFd {
public:
    explicit CUniqueFd(int fd) : m_fd(fd) {}
    ~CUniqueFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CUniqueFd(const CUniqueFd&) = delete;
    CUniqueFd& operator=(const CUniqueFd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

FileReadResult ReadFileBytes(const std::string& path, std::vector<unsigned char>& out, size_t maxSize)
{
    out.clear();
    CUniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        return FileReadResult::OpenFailed;
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return FileReadResult::OpenFailed;
    if (st.st_size == 0)
        return FileReadResult::Empty;
    if (uint64_t(st.st_size) > maxSize)
        return FileReadResult::TooLarge;
    const size_t size = size_t(st.st_size);
    try {
        out.resize(size);
    } catch (const std::bad_alloc&) {
        return FileReadResult::ShortRead;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd.Get(), out.data() + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    if (done < size) {
        out.clear();
        return FileReadResult::ShortRead;
    }
    return FileReadResult::Ok;
}

}  // namespace UiLib
