// Folder changes on Windows: one overlapped ReadDirectoryChangesW per
// folder, all completing onto one manual-reset event that the loop waits on;
// Drain() collects what completed without waiting and asks again. A folder
// removed or moved away says nothing inside itself (wine does not even end
// its pending read), so the folder above each one is watched for folder
// names too, and each look checks that the path still leads to the folder
// watched.
#include "platform/FolderWatch.h"

#include "platform/win32/RegistryStore.h"
#include "platform/win32/UniqueHandle.h"

#include <windows.h>

namespace platform {

using win32::UniqueHandle;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES |
                           FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION |
                           FILE_NOTIFY_CHANGE_SECURITY;

// The folder a path is in: "C:\a\b" -> "C:\a", "C:\a" -> "C:\"; empty for
// a root or a bare name.
std::string Parent(std::string path) {
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos || slash + 1 == path.size()) return {};
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

std::string FolderOf(const std::string& file) {
    const std::string parent = Parent(file);
    return parent.empty() ? "." : parent;
}

UniqueHandle OpenFolder(const std::wstring& path, DWORD access, DWORD flags) {
    return UniqueHandle(
        CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
}

// The path still leads to the folder behind `watched`: it was neither
// removed nor moved away nor replaced by another.
bool StillThere(HANDLE watched, const std::wstring& path) {
    BY_HANDLE_FILE_INFORMATION was{}, is{};
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandle(watched, &was) || was.nNumberOfLinks == 0) return false;
    if (GetFileInformationByHandleEx(watched, FileStandardInfo, &standard, sizeof standard) && standard.DeletePending)
        return false;
    const UniqueHandle now = OpenFolder(path, FILE_READ_ATTRIBUTES, 0);
    return now.ok() && GetFileInformationByHandle(now.get(), &is) &&
           was.dwVolumeSerialNumber == is.dwVolumeSerialNumber && was.nFileIndexHigh == is.nFileIndexHigh &&
           was.nFileIndexLow == is.nFileIndexLow;
}

}  // namespace

struct FolderWatch::Folders {
    struct Folder {
        UniqueHandle handle;
        std::wstring path;
        DWORD changes = kChanges;
        bool above = false;  // the folder above a watched one, for its name only
        OVERLAPPED ov{};
        bool pending = false;
        DWORD buf[4096];  // the change records: DWORD-aligned, as the call needs
    };

    UniqueHandle event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // Each folder at a fixed address: the system writes into its buffer and
    // its OVERLAPPED while a read is pending.
    std::vector<std::unique_ptr<Folder>> list;

    ~Folders() {
        for (const auto& f : list) {
            if (!f->pending) continue;
            CancelIoEx(f->handle.get(), &f->ov);
            DWORD n = 0;
            GetOverlappedResult(f->handle.get(), &f->ov, &n, TRUE);  // the buffer is free only after this
        }
    }

    bool Ask(Folder& f) {
        f.ov = OVERLAPPED{};
        f.ov.hEvent = event.get();
        f.pending = ReadDirectoryChangesW(f.handle.get(), f.buf, sizeof f.buf, FALSE, f.changes, nullptr, &f.ov,
                                          nullptr) != 0;
        return f.pending;
    }

    bool Add(const std::string& folder, bool above) {
        auto f = std::make_unique<Folder>();
        f->path = win32::WideFromUtf8(folder);
        if (f->path.empty()) return false;
        // Every kind of sharing, so that the watch never keeps anyone from
        // writing, renaming or removing what is in the folder, or the folder.
        f->handle = OpenFolder(f->path, FILE_LIST_DIRECTORY, FILE_FLAG_OVERLAPPED);
        if (!f->handle.ok()) return false;
        f->above = above;
        if (above) f->changes = FILE_NOTIFY_CHANGE_DIR_NAME;
        Folder& added = *f;
        list.push_back(std::move(f));
        return Ask(added);
    }
};

FolderWatch::FolderWatch() = default;
FolderWatch::~FolderWatch() = default;

void FolderWatch::Reset() { folders_.reset(); }

void* FolderWatch::Event() const { return folders_ ? folders_->event.get() : nullptr; }

bool FolderWatch::WatchFoldersOf(const std::vector<std::string>& files) {
    std::vector<std::string> folders;
    for (const std::string& file : files) folders.push_back(FolderOf(file));
    return Watch(folders);
}

bool FolderWatch::Watch(const std::vector<std::string>& folders) {
    folders_.reset();
    auto watch = std::make_unique<Folders>();
    if (!watch->event.ok()) return false;
    for (const std::string& folder : folders) {
        if (!watch->Add(folder, false)) return false;
        // A folder above that cannot be watched (a root has none) only
        // leaves removal to be noticed at the next change inside.
        if (const std::string parent = Parent(folder); !parent.empty()) watch->Add(parent, true);
    }
    folders_ = std::move(watch);
    return true;
}

FolderWatch::Seen FolderWatch::Drain() {
    if (!folders_) return Seen::Lost;
    // Cleared before looking: a read that completes from here on sets it again.
    ResetEvent(folders_->event.get());
    Seen seen = Seen::Nothing;
    bool lost = false;
    for (const auto& f : folders_->list) {
        DWORD n = 0;
        if (GetOverlappedResult(f->handle.get(), &f->ov, &n, FALSE)) {
            f->pending = false;
            // Nothing in the buffer: more changes came than it holds and the
            // system dropped them. Above a folder, only its name matters,
            // which the look below covers.
            if ((n == 0 && !f->above) || !folders_->Ask(*f)) lost = true;
            if (!f->above) seen = Seen::Changes;
        } else if (GetLastError() != ERROR_IO_INCOMPLETE) {
            f->pending = false;
            lost = lost || !f->above;  // the folder went away
        }
    }
    for (const auto& f : folders_->list)
        if (!lost && !f->above && !StillThere(f->handle.get(), f->path)) lost = true;
    if (!lost) return seen;
    folders_.reset();
    return Seen::Lost;
}

}  // namespace platform
