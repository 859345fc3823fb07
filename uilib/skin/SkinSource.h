#pragma once
// CSkinSource: where skin files and images come from. The program makes one
// and hands it to its windows through their context.
// A skin root folder, a ZIP file under it, or a ZIP archive linked into the
// program (found through a resource finder that the program installs, since
// the framework knows nothing of how the program stores its resources).
// Belongs to the UI thread; the window manager exposes it.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "uilib/base/UiString.h"

namespace UiLib {

class CSkinArchive;

// Where a window's skin file is read from.
enum UILIB_RESOURCETYPE {
    UIRES_FILE = 1,         // the skin root folder
    UIRES_ZIPFILE = 2,      // a ZIP file under the skin root
    UIRES_RESOURCE = 3,     // a resource of type "xml" whose id is the file name
    UIRES_ZIPRESOURCE = 4,  // a ZIP archive held in a resource of type "ZIPRES"
};

struct TResourceBytes {
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// Finds a resource linked into the program; {nullptr, 0} when absent. The
// bytes stay valid for the life of the process.
using ResourceFinder = std::function<TResourceBytes(const char* type, int id)>;

class CSkinSource {
public:
    static constexpr size_t kMaxSkinFileSize = 4 * 1024 * 1024;
    // The archive name that marks an archive held in memory.
    static constexpr const char16_t* kMemoryArchiveName = u"membuffer";

    CSkinSource();
    ~CSkinSource();
    CSkinSource(const CSkinSource&) = delete;
    CSkinSource& operator=(const CSkinSource&) = delete;

    // Appends '/' unless the path ends with '/' or '\'; null clears the root.
    void SetSkinRoot(const char16_t* path);
    const CUiString& GetSkinRoot() const { return m_skinRoot; }
    // Opens skin root + name and keeps it open; the same name again is a
    // no-op. The handle stays empty when the file cannot be opened.
    void SetSkinArchive(const char16_t* name);
    // Opens an archive over `bytes` in place (they must outlive the source).
    // Ignored while a memory archive is already selected: the first one
    // serves every window of the process.
    void SetSkinArchiveMemory(const void* bytes, size_t size);
    const CUiString& GetSkinArchiveName() const { return m_archiveName; }
    bool IsArchiveCached() const { return m_archiveCached; }
    CSkinArchive* GetSkinArchive() const { return m_archive.get(); }

    void SetResourceFinder(ResourceFinder finder);
    TResourceBytes FindResource(const char* type, int id) const;
    // Selects the "ZIPRES" resource `id` as the memory archive; false when
    // the resource is missing or empty.
    bool UseResourceArchive(int id);

    // Folder of the running program, ending with '/'.
    static CUiString GetModuleDirectory();

    // The bytes of a skin file: an archive entry when an archive is selected,
    // else the file under the skin root. On failure `error` is set to the
    // loader's error text and false returned.
    bool ReadSkinFile(const char16_t* name, std::vector<unsigned char>& out, const char16_t** error);
    // The bytes of an image, as the image loader takes them: the archive
    // entry when an archive is selected, else the file under an absolute
    // skin root (a name with ".." or a leading '/' gives nothing).
    bool ReadImageBytes(const char16_t* name, std::vector<unsigned char>& out);
    // A copy of resource `id` of `type`; false when missing or empty.
    bool ReadResourceBytes(const char16_t* type, int id, std::vector<unsigned char>& out) const;

    // Forgets root, archive and its name (the resource finder stays).
    void Reset();

private:
    enum class EntryRead { Ok, NoArchive, NotFound, Empty, TooLarge, Failed };
    EntryRead ReadArchiveEntry(const char16_t* name, std::vector<unsigned char>& out, size_t maxSize);
    std::string DiskPath(const char16_t* name, bool underRoot) const;

    CUiString m_skinRoot;
    CUiString m_archiveName;
    bool m_archiveCached = false;
    std::unique_ptr<CSkinArchive> m_archive;
    ResourceFinder m_finder;
};

}  // namespace UiLib
