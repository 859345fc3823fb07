#pragma once
// CSkinArchive: read-only ZIP reader for skin packages. Opens an archive
// over a file, a duplicated descriptor or a memory block (read in place),
// finds entries by name and inflates one entry at a time into the caller's
// buffer. Every operation answers with a result code; nothing throws.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/FileIo.h"
#include "uilib/base/UiString.h"

namespace UiLib {

using ZRESULT = uint32_t;

// Result codes. Callers outside the reader only tell ZR_OK and ZR_MORE apart
// from the rest.
constexpr ZRESULT ZR_OK = 0x00000000;
constexpr ZRESULT ZR_NODUPH = 0x00000100;   // descriptor could not be duplicated
constexpr ZRESULT ZR_NOFILE = 0x00000200;   // file could not be opened
constexpr ZRESULT ZR_NOALLOC = 0x00000300;  // out of memory
constexpr ZRESULT ZR_READ = 0x00000400;     // the source gave fewer bytes than asked
constexpr ZRESULT ZR_NOTFOUND = 0x00000500;
constexpr ZRESULT ZR_MORE = 0x00000600;     // bytes delivered, more may follow
constexpr ZRESULT ZR_CORRUPT = 0x00000700;  // directory or local header inconsistent
constexpr ZRESULT ZR_ARGS = 0x00010000;
constexpr ZRESULT ZR_NOTINITED = 0x00020000;  // no archive open
constexpr ZRESULT ZR_UNSUPPORTED = 0x00040000;  // encrypted or unknown method
constexpr ZRESULT ZR_WRONGKIND = 0x00080000;
constexpr ZRESULT ZR_ZOPEN = 0x01000000;    // an archive is already open
constexpr ZRESULT ZR_SEEK = 0x02000000;     // descriptor is not seekable
constexpr ZRESULT ZR_FLATE = 0x05000000;    // inflation or CRC-32 check failed

// Modification time of an entry as the archive stores it (DOS format).
struct TZipTime {
    int year = 0;    // e.g. 2024
    int month = 0;   // 0-11
    int day = 0;     // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;  // even numbers only
};

struct TZipEntryInfo {
    int index = -1;  // position in central-directory order
    CUiString name;  // at most 259 units
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint32_t crc32 = 0;
    TZipTime modified;
    uint32_t attributes = 0;  // external attributes as stored
};

class CSkinArchive {
public:
    CSkinArchive();
    ~CSkinArchive();
    CSkinArchive(const CSkinArchive&) = delete;
    CSkinArchive& operator=(const CSkinArchive&) = delete;

    // Opens the file read-only.
    ZRESULT OpenFile(const char* path);
    // Duplicates `fd`; the archive starts at the descriptor's current offset.
    ZRESULT OpenDescriptor(int fd);
    // Reads the block in place: it must outlive the archive.
    ZRESULT OpenMemory(const void* data, size_t size);
    ZRESULT Close();
    bool IsOpen() const;

    int GetEntryCount() const { return int(m_entryCount); }
    // Bytes that precede the archive proper (a self-extractor stub).
    uint64_t GetStubSize() const { return m_stub; }

    // ASCII letters fold when `ignoreCase` is set; '\' in `name` reads as '/'.
    ZRESULT FindEntry(const char16_t* name, bool ignoreCase, int* index, TZipEntryInfo* info);
    ZRESULT GetEntry(int index, TZipEntryInfo* info);
    // Inflates up to `length` bytes of entry `index`. ZR_MORE while bytes
    // arrive; ZR_OK (nothing delivered) once the entry is exhausted.
    ZRESULT ReadEntry(int index, void* buffer, uint32_t length, uint32_t* delivered = nullptr);

private:
    struct CentralEntry;
    struct OpenEntry;

    ZRESULT LocateDirectory();
    size_t ReadAt(uint64_t offset, void* buffer, size_t length) const;
    ZRESULT GoToFirst();
    ZRESULT GoToNext();
    ZRESULT DecodeCurrent();
    ZRESULT SeekEntry(int index);
    ZRESULT OpenCurrentEntry();
    void CloseEntry();
    void FillInfo(TZipEntryInfo* info) const;

    // Source: either a duplicated descriptor or a memory block.
    platform::UniqueFd m_fd;
    uint64_t m_fdStart = 0;
    const unsigned char* m_memory = nullptr;
    uint64_t m_size = 0;  // bytes from the archive's start to the end of the source

    uint32_t m_entryCount = 0;
    uint64_t m_directoryOffset = 0;  // stub already added
    uint32_t m_directorySize = 0;
    uint64_t m_stub = 0;
    // Central directory bytes: points into m_memory, or into m_directoryCopy.
    const unsigned char* m_directory = nullptr;
    std::vector<unsigned char> m_directoryCopy;

    // Walking position.
    int m_currentIndex = -1;
    uint32_t m_currentOffset = 0;  // within the central directory
    std::unique_ptr<CentralEntry> m_current;

    std::unique_ptr<OpenEntry> m_open;
};

}  // namespace UiLib
