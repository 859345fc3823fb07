// The file helpers on Windows. Descriptors are the C runtime's, each over a
// file handle, so that callers keep one descriptor type on every system;
// the reads and writes themselves go to the handle. Paths are UTF-8 and
// reach Windows as UTF-16.
#include "platform/FileIo.h"

#include "platform/win32/ProcessUser.h"
#include "platform/win32/RegistryStore.h"
#include "platform/win32/UniqueHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// windows.h names its own ReplaceFile so; ours is the one meant here.
#undef ReplaceFile

namespace platform {

using win32::UniqueHandle;

UniqueFd::~UniqueFd() { reset(); }

void UniqueFd::reset(int fd) {
    if (fd_ >= 0 && fd_ != fd) _close(fd_);
    fd_ = fd;
}

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// errno for the last Windows error, for callers that report strerror(errno).
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        default:
            return EIO;
    }
}

void SetErrnoFromLastError() { errno = ErrnoOf(GetLastError()); }

HANDLE HandleOf(int fd) { return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool WriteHandle(HANDLE h, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD n = 0;
        if (!WriteFile(h, p, chunk, &n, nullptr)) {
            SetErrnoFromLastError();
            return false;
        }
        p += n;
        size -= n;
    }
    return true;
}

bool ReadHandle(HANDLE h, size_t maxBytes, std::string& out) {
    char buf[4096];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return true;
            errno = ErrnoOf(error);
            return false;
        }
        if (n == 0) return true;
        if (n > maxBytes - out.size()) {
            errno = EFBIG;
            return false;
        }
        out.append(buf, n);
    }
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A plain file of this user, not a link (a reparse point) nor a folder nor a
// device; errno says what else it is. Its identity goes to `id`.
bool IsOwnRegularFile(HANDLE h, FileIdentity& id) {
    if (GetFileType(h) != FILE_TYPE_DISK) {
        errno = EINVAL;
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) {
        SetErrnoFromLastError();
        return false;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        errno = ELOOP;
        return false;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        errno = EINVAL;
        return false;
    }
    if (!win32::OwnedByProcessUser(h)) {
        errno = EPERM;
        return false;
    }
    id = {info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return true;
}

}  // namespace

bool WriteAll(int fd, const void* data, size_t size) {
    const HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    return WriteHandle(h, data, size);
}

bool ReadAll(int fd, size_t maxBytes, std::string& out) {
    const HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    return ReadHandle(h, maxBytes, out);
}

ReadStatus ReadWhole(const std::string& path, std::string& out, size_t limit) {
    const std::wstring wide = win32::WideFromUtf8(path);
    if (wide.empty()) return ReadStatus::Missing;
    UniqueHandle h(CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr));
    if (!h.ok()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ReadStatus::Missing;
        // A folder cannot be opened as a file; say what it is.
        return IsFolder(wide) ? ReadStatus::NotRegular : ReadStatus::Failed;
    }
    // A device (NUL, CON) has no file information to give: its type says enough.
    if (GetFileType(h.get()) != FILE_TYPE_DISK) return ReadStatus::NotRegular;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h.get(), &info)) return ReadStatus::Failed;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return ReadStatus::NotRegular;
    const uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > limit) return ReadStatus::TooLarge;
    out.clear();
    out.reserve(static_cast<size_t>(size));
    if (ReadHandle(h.get(), limit, out)) return ReadStatus::Ok;
    const bool tooLarge = errno == EFBIG;
    out.clear();
    return tooLarge ? ReadStatus::TooLarge : ReadStatus::Failed;
}

std::string ResolvedPath(const std::string& path) {
    const std::wstring wide = win32::WideFromUtf8(path);
    if (wide.empty()) return {};
    UniqueHandle h(CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.ok()) return {};
    std::wstring out(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(h.get(), out.data(), static_cast<DWORD>(out.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return {};
        if (n < out.size()) {
            out.resize(n);
            break;
        }
        out.resize(n + 1);
    }
    // The answer comes in the long-path form: give the ordinary one.
    if (out.rfind(L"\\\\?\\UNC\\", 0) == 0)
        out = L"\\\\" + out.substr(8);
    else if (out.rfind(L"\\\\?\\", 0) == 0)
        out = out.substr(4);
    return win32::Utf8FromWide(out);
}

bool ReplaceFile(const std::string& path, const std::string& tmp, std::string_view data, unsigned /*mode*/) {
    const std::wstring widePath = win32::WideFromUtf8(path), wideTmp = win32::WideFromUtf8(tmp);
    if (widePath.empty() || wideTmp.empty()) {
        errno = ENOENT;
        return false;
    }
    // A leftover of that name goes first, file or link (the link itself, not
    // what it leads to), so that the new file is made, never opened through
    // something someone put there.
    DeleteFileW(wideTmp.c_str());
    bool written = false;
    {
        UniqueHandle h(
            CreateFileW(wideTmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h.ok()) {
            SetErrnoFromLastError();
            return false;
        }
        written = WriteHandle(h.get(), data.data(), data.size());
        if (written && !FlushFileBuffers(h.get())) {
            SetErrnoFromLastError();
            written = false;
        }
    }
    if (written && MoveFileExW(wideTmp.c_str(), widePath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (written) SetErrnoFromLastError();
    const int why = errno;
    DeleteFileW(wideTmp.c_str());
    errno = why;
    return false;
}

int OpenForReading(const std::string& path) {
    const std::wstring wide = win32::WideFromUtf8(path);
    if (wide.empty()) {
        errno = ENOENT;
        return -1;
    }
    // Backup semantics let a folder open too, as it does on Linux, so that
    // the caller can tell "not a file" from "not there".
    UniqueHandle h(CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.ok()) {
        SetErrnoFromLastError();
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h.get()), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        errno = EMFILE;
        return -1;
    }
    h.release();  // the descriptor owns it now
    return fd;
}

int DuplicateFd(int fd) {
    const HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    // Not _dup(): its handle would be inherited by every program started later.
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        SetErrnoFromLastError();
        return -1;
    }
    UniqueHandle owned(copy);
    const int dup = _open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_BINARY);
    if (dup < 0) {
        errno = EMFILE;
        return -1;
    }
    owned.release();
    return dup;
}

int64_t FilePosition(int fd) {
    const HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        errno = ESPIPE;
        return -1;
    }
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(h, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
        SetErrnoFromLastError();
        return -1;
    }
    return position.QuadPart;
}

size_t ReadAt(int fd, uint64_t offset, void* buffer, size_t size) {
    const HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return 0;
    }
    // A read at an offset moves a synchronous handle's position too: it is
    // put back afterwards.
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(h, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
        SetErrnoFromLastError();
        return 0;
    }
    size_t done = 0;
    while (done < size) {
        const uint64_t at = offset + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const size_t left = size - done;
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD n = 0;
        if (!ReadFile(h, static_cast<char*>(buffer) + done, chunk, &n, &where)) {
            const DWORD error = GetLastError();
            if (error != ERROR_HANDLE_EOF) errno = ErrnoOf(error);
            break;
        }
        if (n == 0) break;
        done += n;
    }
    SetFilePointerEx(h, position, nullptr, FILE_BEGIN);
    return done;
}

bool FileInfoOf(int fd, FileInfo& info) {
    const HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    info = FileInfo{};
    // A pipe or a device has no file information to give: its type says enough.
    if (GetFileType(h) != FILE_TYPE_DISK) return true;
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(h, &data)) {
        SetErrnoFromLastError();
        return false;
    }
    info.regular = !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    info.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

bool TryLockExclusive(int fd) {
    const HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    OVERLAPPED from{};  // offset 0, to the largest offset there is
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from)) return true;
    const DWORD error = GetLastError();
    errno = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EWOULDBLOCK : ErrnoOf(error);
    return false;
}

bool TruncateFile(int fd, uint64_t size) {
    const HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    // Set as the file's end directly: SetEndOfFile would need the position moved.
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (SetFileInformationByHandle(h, FileEndOfFileInfo, &end, sizeof end)) return true;
    SetErrnoFromLastError();
    return false;
}

int OpenOwnFile(const std::string& path, FileIdentity* identity) {
    const std::wstring wide = win32::WideFromUtf8(path);
    if (wide.empty()) {
        errno = ENOENT;
        return -1;
    }
    const DWORD access = GENERIC_READ | GENERIC_WRITE | READ_CONTROL;
    // CREATE_NEW never opens what is already there; only when the name
    // exists is the existing file considered, and then a link is opened as
    // itself (and refused), never followed. A new file admits this user only.
    win32::UserOnlySecurity security;
    UniqueHandle h(CreateFileW(wide.c_str(), access, kShareAll, security.Attributes(), CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h.ok() && GetLastError() == ERROR_FILE_EXISTS)
        h.reset(CreateFileW(wide.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h.ok()) {
        const DWORD error = GetLastError();
        errno = error == ERROR_ACCESS_DENIED && IsFolder(wide) ? EINVAL : ErrnoOf(error);
        return -1;
    }
    FileIdentity id;
    if (!IsOwnRegularFile(h.get(), id)) return -1;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h.get()), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        errno = EMFILE;
        return -1;
    }
    h.release();  // the descriptor owns it now
    if (identity) *identity = id;
    return fd;
}

bool ReadOwnFile(const std::string& path, const FileIdentity& expected, size_t maxBytes, std::string& out) {
    const std::wstring wide = win32::WideFromUtf8(path);
    if (wide.empty()) return false;
    UniqueHandle h(CreateFileW(wide.c_str(), GENERIC_READ | READ_CONTROL, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    FileIdentity id;
    if (!h.ok() || !IsOwnRegularFile(h.get(), id) || !(id == expected)) return false;
    out.clear();
    return ReadHandle(h.get(), maxBytes, out);
}

}  // namespace platform
