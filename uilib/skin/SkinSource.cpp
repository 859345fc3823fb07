/*
 * Supplies skin files by name: from a ZIP archive when an archive name is set, otherwise from disk
 * under the skin root. The archive is either opened once by SetSkinArchive or SetSkinArchiveMemory
 * and kept in m_archive, or, while none is cached, opened afresh for each read. ReadSkinFile turns
 * each failure into one of the message strings above. ReadImageBytes only answers yes or no, and
 * limits disk reads to an absolute root and names that stay inside it. Resources come through a
 * caller-supplied finder, which can also supply a whole archive.
 */
#include "uilib/skin/SkinSource.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>

#include "platform/Paths.h"
#include "uilib/skin/FileBytes.h"
#include "uilib/skin/ImageHeader.h"
#include "uilib/skin/SkinArchive.h"

namespace UiLib {

namespace {

constexpr const char16_t* kErrorOpeningZip = u"Error opening zip file";
constexpr const char16_t* kErrorNotInZip = u"Could not find ziped file";
constexpr const char16_t* kErrorEmpty = u"File is empty";
constexpr const char16_t* kErrorTooLarge = u"File too large";
constexpr const char16_t* kErrorUnzip = u"Could not unzip file";
constexpr const char16_t* kErrorOpeningFile = u"Error opening file";
constexpr const char16_t* kErrorReading = u"Could not read file";

// Reads entry `index` whole: every read until the reader reports the entry
// exhausted, which also closes it so that the next read of the same entry
// starts from its first byte again.
bool ReadWholeEntry(CSkinArchive& archive, int index, std::vector<unsigned char>& out)
{
    size_t done = 0;
    for (;;) {
        uint32_t delivered = 0;
        const ZRESULT rc = archive.ReadEntry(index, out.data() + done, uint32_t(out.size() - done), &delivered);
        done += delivered;
        // ZR_OK comes on the call after the last bytes, which asks for 0. out must be full by
        // then, or the entry was shorter than declared.
        if (rc == ZR_OK)
            return done == out.size();
        if (rc != ZR_MORE)
            return false;
    }
}

// A step that leads out of its folder. On Windows that is also a drive or a
// stream ("C:name", "name:stream") and a step of dots and spaces alone other
// than ".", which the system trims down to something else.
bool LeavesFolder(std::string_view step)
{
#ifdef _WIN32
    if (step.find(':') != std::string_view::npos)
        return true;
    // Example: "..", "..." and " . " leave the folder, while "." and "a.b" do not; an empty step
    // from a doubled separator passes.
    return step != "." && !step.empty() && step.find_first_not_of(". ") == std::string_view::npos;
#else
    return step == "..";
#endif
}

// A relative path without a step that leaves the folder.
bool StaysInsideFolder(const std::string& path)
{
    if (path.empty() || platform::IsPathSeparator(path[0]))
        return false;
    const std::string_view rest(path);
    // Steps are split on every separator, and a trailing separator yields an empty last step,
    // which passes. Example: "img/../x.png" fails on its second step.
    for (size_t start = 0;;) {
        const auto separator = std::find_if(rest.begin() + start, rest.end(), platform::IsPathSeparator);
        const size_t end = size_t(separator - rest.begin());
        if (LeavesFolder(rest.substr(start, end - start)))
            return false;
        if (separator == rest.end())
            return true;
        start = end + 1;
    }
}

}  // namespace

CSkinSource::CSkinSource() = default;
CSkinSource::~CSkinSource() = default;

void CSkinSource::SetSkinRoot(const char16_t* path)
{
    if (!path) {
        m_skinRoot.Empty();
        return;
    }
    m_skinRoot = path;
    // A root that already ends in either separator is kept as is; otherwise '/' is appended so
    // that names can be joined directly.
    const char16_t last = m_skinRoot.GetAt(m_skinRoot.GetLength() - 1);
    if (last != u'/' && last != u'\\')
        m_skinRoot += u'/';
}

void CSkinSource::SetSkinArchive(const char16_t* name)
{
    // Setting the same name again keeps the open archive instead of reopening it.
    if (name && m_archiveCached && m_archiveName == name)
        return;
    m_archive.reset();
    m_archiveName = name;
    m_archiveCached = true;
    if (m_archiveName.IsEmpty())
        return;
    auto archive = std::make_unique<CSkinArchive>();
    // If the open fails, m_archive stays empty while the name is still set, so later reads report
    // the archive as missing rather than reading from disk.
    if (archive->OpenFile(DiskPath(m_archiveName.GetData(), true).c_str()) == ZR_OK)
        m_archive = std::move(archive);
}

void CSkinSource::SetSkinArchiveMemory(const void* bytes, size_t size)
{
    // Once the memory archive is set, later calls return at once. The first block stays in use
    // until SetSkinArchive or Reset changes the name, and since it is read in place it must
    // outlive the archive.
    if (m_archiveName == kMemoryArchiveName)
        return;
    m_archive.reset();
    m_archiveName = kMemoryArchiveName;
    m_archiveCached = true;
    auto archive = std::make_unique<CSkinArchive>();
    if (archive->OpenMemory(bytes, size) == ZR_OK)
        m_archive = std::move(archive);
}

void CSkinSource::SetResourceFinder(ResourceFinder finder)
{
    m_finder = std::move(finder);
}

TResourceBytes CSkinSource::FindResource(const char* type, int id) const
{
    if (!m_finder || !type)
        return {};
    return m_finder(type, id);
}

bool CSkinSource::UseResourceArchive(int id)
{
    // The archive is read in place from the resource bytes, so they must stay valid while it is in
    // use.
    const TResourceBytes bytes = FindResource("ZIPRES", id);
    if (!bytes.data || bytes.size == 0)
        return false;
    SetSkinArchiveMemory(bytes.data, bytes.size);
    return true;
}

CUiString CSkinSource::GetModuleDirectory()
{
    const std::string path = platform::ExecutablePath();
    const auto slash = std::find_if(path.rbegin(), path.rend(), platform::IsPathSeparator);
    if (slash == path.rend())
        return CUiString();
    // Taking the length up to and including the last separator keeps that separator:
    // "/opt/app/bin" gives "/opt/app/".
    return CUiString::FromUtf8(std::string_view(path).substr(0, size_t(path.rend() - slash)));
}

// Skins name their files with Windows separators ("boolean\fcqo.png").
std::string CSkinSource::DiskPath(const char16_t* name, bool underRoot) const
{
    std::string path = underRoot ? (m_skinRoot + name).ToUtf8() : CUiString(name).ToUtf8();
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

CSkinSource::EntryRead CSkinSource::ReadArchiveEntry(const char16_t* name, std::vector<unsigned char>& out, size_t maxSize)
{
    out.clear();
    CSkinArchive* archive = m_archive.get();
    CSkinArchive temporary;
    // With no archive cached, the named archive is opened for this read alone and is closed when
    // temporary goes out of scope.
    if (!m_archiveCached) {
        if (temporary.OpenFile(DiskPath(m_archiveName.GetData(), true).c_str()) != ZR_OK)
            return EntryRead::NoArchive;
        archive = &temporary;
    }
    if (!archive)
        return EntryRead::NoArchive;
    int index = -1;
    TZipEntryInfo info;
    // The lookup ignores ASCII case and reads backslashes as '/'.
    if (archive->FindEntry(name, true, &index, &info) != ZR_OK)
        return EntryRead::NotFound;
    // Size limits are checked on the declared size before any memory is allocated.
    if (info.uncompressedSize == 0)
        return EntryRead::Empty;
    if (info.uncompressedSize > maxSize)
        return EntryRead::TooLarge;
    try {
        out.resize(info.uncompressedSize);
    } catch (const std::bad_alloc&) {
        return EntryRead::Failed;
    }
    if (!ReadWholeEntry(*archive, index, out)) {
        out.clear();
        return EntryRead::Failed;
    }
    return EntryRead::Ok;
}

bool CSkinSource::ReadSkinFile(const char16_t* name, std::vector<unsigned char>& out, const char16_t** error)
{
    const char16_t* message = nullptr;
    if (!name) {
        message = kErrorOpeningFile;
    } else if (!m_archiveName.IsEmpty()) {
        switch (ReadArchiveEntry(name, out, kMaxSkinFileSize)) {
        case EntryRead::Ok: break;
        case EntryRead::NoArchive: message = kErrorOpeningZip; break;
        case EntryRead::NotFound: message = kErrorNotInZip; break;
        case EntryRead::Empty: message = kErrorEmpty; break;
        case EntryRead::TooLarge: message = kErrorTooLarge; break;
        case EntryRead::Failed: message = kErrorUnzip; break;
        }
    } else {
        switch (ReadFileBytes(DiskPath(name, true), out, kMaxSkinFileSize)) {
        case FileReadResult::Ok: break;
        case FileReadResult::OpenFailed: message = kErrorOpeningFile; break;
        case FileReadResult::Empty: message = kErrorEmpty; break;
        case FileReadResult::TooLarge: message = kErrorTooLarge; break;
        case FileReadResult::ShortRead: message = kErrorReading; break;
        }
    }
    if (error)
        *error = message;
    // message stays null only on success, so a failure never leaves partial bytes in out.
    if (message)
        out.clear();
    return message == nullptr;
}

bool CSkinSource::ReadImageBytes(const char16_t* name, std::vector<unsigned char>& out)
{
    out.clear();
    if (!name || !*name)
        return false;
    // Images come from the skin package only: never from the current
    // directory, a relative root or a name that climbs out of the root.
    if (!m_archiveName.IsEmpty())
        return ReadArchiveEntry(name, out, kMaxImageFileSize) == EntryRead::Ok;
    // Disk images need an absolute root and a relative name whose steps never leave it; "..\x.png"
    // becomes "../x.png" and is refused.
    if (!platform::IsAbsolutePath(m_skinRoot.ToUtf8()) || !StaysInsideFolder(DiskPath(name, false)))
        return false;
    return ReadFileBytes(DiskPath(name, true), out, kMaxImageFileSize) == FileReadResult::Ok;
}

bool CSkinSource::ReadResourceBytes(const char16_t* type, int id, std::vector<unsigned char>& out) const
{
    out.clear();
    const TResourceBytes bytes = FindResource(CUiString(type).ToUtf8().c_str(), id);
    if (!bytes.data || bytes.size == 0)
        return false;
    out.assign(bytes.data, bytes.data + bytes.size);
    return true;
}

void CSkinSource::Reset()
{
    // With the name emptied, ReadSkinFile reads from disk, and ReadImageBytes refuses every name
    // until an absolute root is set again.
    m_archive.reset();
    m_archiveName.Empty();
    m_archiveCached = false;
    m_skinRoot.Empty();
}

}  // namespace UiLib
