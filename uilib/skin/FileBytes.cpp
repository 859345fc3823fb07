/*
 * Reads a whole regular file into a byte vector and reports the outcome as a FileReadResult.
 */
#include "uilib/skin/FileBytes.h"

#include "platform/FileIo.h"

#include <new>

namespace UiLib {

// out is cleared first, and every result other than Ok leaves it empty. Size is checked before
// allocating, so an oversized file allocates nothing. A failed allocation is reported as
// ShortRead. A path that is not a regular file gives OpenFailed.
FileReadResult ReadFileBytes(const std::string& path, std::vector<unsigned char>& out, size_t maxSize)
{
    out.clear();
    platform::UniqueFd fd(platform::OpenForReading(path));
    if (!fd.ok())
        return FileReadResult::OpenFailed;
    platform::FileInfo info;
    if (!platform::FileInfoOf(fd.get(), info) || !info.regular)
        return FileReadResult::OpenFailed;
    if (info.size == 0)
        return FileReadResult::Empty;
    if (info.size > maxSize)
        return FileReadResult::TooLarge;
    const size_t size = size_t(info.size);
    try {
        out.resize(size);
    } catch (const std::bad_alloc&) {
        return FileReadResult::ShortRead;
    }
    if (platform::ReadAt(fd.get(), 0, out.data(), size) < size) {
        out.clear();
        return FileReadResult::ShortRead;
    }
    return FileReadResult::Ok;
}

}  // namespace UiLib
