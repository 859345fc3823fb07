/*
 * Reads a ZIP archive from a duplicated descriptor or from a caller's memory block.
 * LocateDirectory finds the end record and keeps the central directory in memory. GoToFirst and
 * GoToNext then decode its variable-length headers one at a time into m_current. SeekEntry,
 * GetEntry and FindEntry move that walking position, and restart from the first entry whenever
 * they must go back. ReadEntry checks the entry's local header against the central one, then
 * streams stored or inflated bytes while keeping a running CRC-32. Only one entry is open at a
 * time, and every walk needs a successful open first.
 */
#include "uilib/skin/SkinArchive.h"

#include "platform/FileIo.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

namespace UiLib {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr uint64_t kEndSearchSpan = 65535;
constexpr uint64_t kSearchBlock = 1024;
constexpr size_t kStoredNameMax = 256;
constexpr int kInfoNameMax = 259;
constexpr size_t kInputBlock = 16 * 1024;
constexpr uint16_t kFlagEncrypted = 1u << 0;
constexpr uint16_t kFlagDataDescriptor = 1u << 3;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
// Deflate cannot expand data by more than about 1032:1; a larger declared
// size is a lie that callers would otherwise allocate for.
constexpr uint64_t kMaxDeflateRatio = 1032;
// Lets small entries pass the ratio test: an entry of 10 compressed bytes may declare up to 10 *
// 1032 + 1024 = 11344.
constexpr uint64_t kDeflateSlack = 1024;

// Little-endian reads done byte by byte, so the result depends neither on host byte order nor on p
// being aligned.
uint16_t Get16(const unsigned char* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t Get32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Folds ASCII letters only; bytes of 0x80 and above, such as parts of UTF-8 sequences, compare
// unchanged.
unsigned char FoldUpper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

}  // namespace

struct CSkinArchive::CentralEntry {
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t dosTime = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t nameLength = 0;
    uint16_t extraLength = 0;
    uint16_t commentLength = 0;
    uint32_t externalAttributes = 0;
    uint32_t localOffset = 0;
    // The first bytes of the name (all of it when shorter than 256).
    unsigned char name[kStoredNameMax] = {};
    // nameLength keeps the full stored length, which walking and comparing use; this counts only
    // the bytes kept in name.
    size_t storedNameLength = 0;
};

// Decoding state of the one entry being read; destroying it ends the zlib stream, so CloseEntry
// only has to drop it.
struct CSkinArchive::OpenEntry {
    OpenEntry() = default;
    ~OpenEntry()
    {
        if (inflating)
            inflateEnd(&stream);
    }
    OpenEntry(const OpenEntry&) = delete;
    OpenEntry& operator=(const OpenEntry&) = delete;

    int index = -1;
    uint16_t method = 0;
    uint32_t expectedCrc = 0;
    uint32_t crc = 0;
    uint64_t dataPosition = 0;  // next compressed byte to read
    uint32_t compressedLeft = 0;
    uint32_t uncompressedLeft = 0;
    bool inflating = false;
    z_stream stream = {};
    std::unique_ptr<unsigned char[]> input;
};

CSkinArchive::CSkinArchive() = default;

CSkinArchive::~CSkinArchive()
{
    Close();
}

bool CSkinArchive::IsOpen() const
{
    return m_fd.ok() || m_memory != nullptr;
}

ZRESULT CSkinArchive::OpenFile(const char* path)
{
    if (IsOpen())
        return ZR_ZOPEN;
    if (!path)
        return ZR_ARGS;
    // OpenDescriptor keeps its own duplicate: this one closes here.
    const platform::UniqueFd fd(platform::OpenForReading(path));
    if (!fd.ok())
        return ZR_NOFILE;
    return OpenDescriptor(fd.get());
}

ZRESULT CSkinArchive::OpenDescriptor(int fd)
{
    if (IsOpen())
        return ZR_ZOPEN;
    if (fd < 0)
        return ZR_ARGS;
    // The archive starts where the caller's descriptor stands now.
    const int64_t start = platform::FilePosition(fd);
    if (start < 0)
        return errno == ESPIPE ? ZR_SEEK : ZR_NODUPH;
    platform::FileInfo file;
    if (!platform::FileInfoOf(fd, file))
        return ZR_NODUPH;
    if (!file.regular)
        return ZR_WRONGKIND;
    const int dup = platform::DuplicateFd(fd);
    if (dup < 0)
        return ZR_NODUPH;
    m_fd.reset(dup);
    m_fdStart = uint64_t(start);
    // Size is counted from the start position; a start at or past the end leaves 0, which
    // LocateDirectory rejects as ZR_CORRUPT.
    m_size = file.size > m_fdStart ? file.size - m_fdStart : 0;
    const ZRESULT result = LocateDirectory();
    // Close also drops the duplicate and any directory copy, so a failed open leaves the object as
    // if it had never been opened.
    if (result != ZR_OK)
        Close();
    return result;
}

ZRESULT CSkinArchive::OpenMemory(const void* data, size_t size)
{
    if (IsOpen())
        return ZR_ZOPEN;
    if (!data)
        return ZR_ARGS;
    m_memory = static_cast<const unsigned char*>(data);
    m_size = size;
    const ZRESULT result = LocateDirectory();
    if (result != ZR_OK)
        Close();
    return result;
}

ZRESULT CSkinArchive::Close()
{
    if (!IsOpen())
        return ZR_NOTINITED;
    CloseEntry();
    m_fd.reset();
    m_fdStart = 0;
    m_memory = nullptr;
    m_size = 0;
    m_entryCount = 0;
    m_directoryOffset = 0;
    m_directorySize = 0;
    m_stub = 0;
    m_directory = nullptr;
    m_directoryCopy.clear();
    m_directoryCopy.shrink_to_fit();
    m_currentIndex = -1;
    m_currentOffset = 0;
    m_current.reset();
    return ZR_OK;
}

size_t CSkinArchive::ReadAt(uint64_t offset, void* buffer, size_t length) const
{
    // A read past the end returns fewer bytes than asked. Every caller compares the count with the
    // length and reports a short read as an error.
    if (offset >= m_size || length == 0)
        return 0;
    length = size_t(std::min<uint64_t>(length, m_size - offset));
    if (m_memory) {
        std::memcpy(buffer, m_memory + offset, length);
        return length;
    }
    return platform::ReadAt(m_fd.get(), m_fdStart + offset, buffer, length);
}

ZRESULT CSkinArchive::LocateDirectory()
{
    // The end record sits in the last 64 KiB (its comment is at most that
    // long); search backwards in blocks that overlap by the signature's size
    // so that a signature split across two blocks is still seen.
    const uint64_t span = std::min(m_size, kEndSearchSpan);
    unsigned char block[kSearchBlock + 4];
    uint64_t recordPosition = 0;
    bool found = false;
    // back counts bytes from the end. Each pass moves it 1024 further and reads 1028 bytes from
    // there, so the blocks overlap by 4. With m_size 3000 the blocks start at 1972, 948 and 0. A
    // source of 4 bytes or less is never searched and ends in ZR_CORRUPT.
    uint64_t back = 4;
    while (!found && back < span) {
        back = std::min(back + kSearchBlock, span);
        const uint64_t blockStart = m_size - back;
        const size_t blockSize = size_t(std::min<uint64_t>(kSearchBlock + 4, m_size - blockStart));
        if (ReadAt(blockStart, block, blockSize) != blockSize)
            return ZR_READ;
        // Scans each block from its end down, starting 4 bytes before the end so Get32 stays
        // inside. Together with the backward blocks, this finds the signature nearest the end of
        // the source.
        for (size_t i = blockSize - 3; i-- > 0;) {
            if (Get32(block + i) == kEndSignature) {
                recordPosition = blockStart + i;
                found = true;
                break;
            }
        }
    }
    if (!found)
        return ZR_CORRUPT;

    unsigned char record[kEndRecordSize];
    if (ReadAt(recordPosition, record, sizeof record) != sizeof record)
        return ZR_CORRUPT;
    const uint16_t thisDisk = Get16(record + 4);
    const uint16_t directoryDisk = Get16(record + 6);
    const uint16_t entriesHere = Get16(record + 8);
    const uint16_t entriesTotal = Get16(record + 10);
    const uint32_t directorySize = Get32(record + 12);
    const uint32_t directoryOffset = Get32(record + 16);
    if (thisDisk != 0 || directoryDisk != 0 || entriesHere != entriesTotal)
        return ZR_CORRUPT;
    const uint64_t directoryEnd = uint64_t(directoryOffset) + directorySize;
    if (recordPosition < directoryEnd)
        return ZR_CORRUPT;
    // Whatever lies between the directory's recorded end and the record was
    // put in front of the archive (a self-extractor stub): every offset
    // stored in the archive is shifted by it.
    m_stub = recordPosition - directoryEnd;
    // Example: a directory recorded at 100 with size 50, and a record found at 1150, give a stub
    // of 1000 and a directory read from 1100. Its end then equals the record's position, so the
    // directory always lies inside the source.
    m_directoryOffset = directoryOffset + m_stub;
    m_directorySize = directorySize;
    m_entryCount = entriesTotal;
    // Each central header is at least 46 bytes, so a count the directory cannot hold is refused
    // before any walk.
    if (uint64_t(m_entryCount) * kCentralHeaderSize > directorySize)
        return ZR_CORRUPT;

    if (m_memory) {
        m_directory = m_memory + m_directoryOffset;
    } else {
        m_directoryCopy.resize(directorySize);
        if (ReadAt(m_directoryOffset, m_directoryCopy.data(), directorySize) != directorySize)
            return ZR_READ;
        m_directory = m_directoryCopy.data();
    }
    // m_current exists only from here on; the walking methods use it directly and so need a
    // successful open first.
    m_current = std::make_unique<CentralEntry>();
    m_currentIndex = -1;
    return ZR_OK;
}

ZRESULT CSkinArchive::DecodeCurrent()
{
    if (uint64_t(m_currentOffset) + kCentralHeaderSize > m_directorySize)
        return ZR_CORRUPT;
    const unsigned char* p = m_directory + m_currentOffset;
    if (Get32(p) != kCentralSignature)
        return ZR_CORRUPT;
    CentralEntry& e = *m_current;
    e.flags = Get16(p + 8);
    e.method = Get16(p + 10);
    e.dosTime = Get32(p + 12);
    e.crc = Get32(p + 16);
    e.compressedSize = Get32(p + 20);
    e.uncompressedSize = Get32(p + 24);
    e.nameLength = Get16(p + 28);
    e.extraLength = Get16(p + 30);
    e.commentLength = Get16(p + 32);
    e.externalAttributes = Get32(p + 38);
    e.localOffset = Get32(p + 42);
    if (uint64_t(m_currentOffset) + kCentralHeaderSize + e.nameLength > m_directorySize)
        return ZR_CORRUPT;
    // Only the first 256 name bytes are kept; FindEntry relies on shorter names being whole.
    e.storedNameLength = std::min<size_t>(e.nameLength, kStoredNameMax);
    std::memcpy(e.name, p + kCentralHeaderSize, e.storedNameLength);
    return ZR_OK;
}

ZRESULT CSkinArchive::GoToFirst()
{
    if (m_entryCount == 0)
        return ZR_NOTFOUND;
    m_currentIndex = 0;
    m_currentOffset = 0;
    const ZRESULT result = DecodeCurrent();
    // On failure the index goes back to -1, so the next SeekEntry restarts from the first entry
    // instead of walking on from a bad offset.
    if (result != ZR_OK)
        m_currentIndex = -1;
    return result;
}

ZRESULT CSkinArchive::GoToNext()
{
    if (m_currentIndex < 0)
        return ZR_CORRUPT;
    if (uint32_t(m_currentIndex) + 1 >= m_entryCount)
        return ZR_NOTFOUND;
    const CentralEntry& e = *m_current;
    const uint64_t next = uint64_t(m_currentOffset) + kCentralHeaderSize + e.nameLength + e.extraLength + e.commentLength;
    // An offset at or past the directory's end means the header lengths or the entry count
    // disagree with the directory's size.
    if (next >= m_directorySize) {
        m_currentIndex = -1;
        return ZR_CORRUPT;
    }
    m_currentOffset = uint32_t(next);
    ++m_currentIndex;
    const ZRESULT result = DecodeCurrent();
    if (result != ZR_OK)
        m_currentIndex = -1;
    return result;
}

ZRESULT CSkinArchive::SeekEntry(int index)
{
    // Entries can only be walked forward. A lower index or a lost position restarts from the first
    // entry, and a higher index continues from the current one. Reading entry 5 then 7 decodes two
    // headers; reading 7 then 5 decodes six.
    if (m_currentIndex < 0 || index < m_currentIndex) {
        const ZRESULT result = GoToFirst();
        if (result != ZR_OK)
            return result == ZR_NOTFOUND ? ZR_ARGS : result;
    }
    while (m_currentIndex < index) {
        const ZRESULT result = GoToNext();
        if (result != ZR_OK)
            return result == ZR_NOTFOUND ? ZR_ARGS : result;
    }
    return ZR_OK;
}

void CSkinArchive::FillInfo(TZipEntryInfo* info) const
{
    if (!info)
        return;
    const CentralEntry& e = *m_current;
    info->index = m_currentIndex;
    // The name is read as UTF-8 from the stored bytes only, so a name longer than 256 bytes is
    // already cut there before the 259-unit limit applies.
    CUiString name = CUiString::FromUtf8(std::string_view(reinterpret_cast<const char*>(e.name), e.storedNameLength));
    info->name = name.GetLength() > kInfoNameMax ? name.Left(kInfoNameMax) : std::move(name);
    info->compressedSize = e.compressedSize;
    info->uncompressedSize = e.uncompressedSize;
    info->crc32 = e.crc;
    info->attributes = e.externalAttributes;
    // DOS time: seconds are stored halved in bits 0-4 (29 gives 58), minute in 5-10, hour in 11-15
    // and day in 16-20. Month 1-12 sits in 21-24 and is turned into 0-11, and years since 1980 sit
    // in 25-31.
    const uint32_t t = e.dosTime;
    info->modified.second = int((t & 0x1F) * 2);
    info->modified.minute = int((t >> 5) & 0x3F);
    info->modified.hour = int((t >> 11) & 0x1F);
    info->modified.day = int((t >> 16) & 0x1F);
    info->modified.month = int((t >> 21) & 0x0F) - 1;
    info->modified.year = int((t >> 25) & 0x7F) + 1980;
}

ZRESULT CSkinArchive::GetEntry(int index, TZipEntryInfo* info)
{
    if (!IsOpen())
        return ZR_NOTINITED;
    if (index < 0 || uint32_t(index) >= m_entryCount)
        return ZR_ARGS;
    const ZRESULT result = SeekEntry(index);
    if (result == ZR_OK)
        FillInfo(info);
    return result;
}

ZRESULT CSkinArchive::FindEntry(const char16_t* name, bool ignoreCase, int* index, TZipEntryInfo* info)
{
    if (index)
        *index = -1;
    if (!IsOpen())
        return ZR_NOTINITED;
    if (!name)
        return ZR_ARGS;
    std::string wanted = CUiString(name).ToUtf8();
    if (wanted.size() >= kStoredNameMax)
        return ZR_ARGS;
    std::replace(wanted.begin(), wanted.end(), '\\', '/');

    // The walking position is saved so that a failed search leaves it where it was. A successful
    // search leaves it on the match, so a following ReadEntry of that index decodes no further
    // header.
    const int savedIndex = m_currentIndex;
    const uint32_t savedOffset = m_currentOffset;
    const CentralEntry savedEntry = *m_current;

    ZRESULT result = GoToFirst();
    while (result == ZR_OK) {
        const CentralEntry& e = *m_current;
        // The full stored length must equal the wanted one. Since the wanted name is under 256
        // bytes, a match means the stored bytes are the whole name.
        if (e.nameLength == wanted.size()) {
            const auto* w = reinterpret_cast<const unsigned char*>(wanted.data());
            bool same = true;
            for (size_t i = 0; same && i < wanted.size(); ++i)
                same = ignoreCase ? FoldUpper(e.name[i]) == FoldUpper(w[i]) : e.name[i] == w[i];
            if (same) {
                if (index)
                    *index = m_currentIndex;
                FillInfo(info);
                return ZR_OK;
            }
        }
        result = GoToNext();
    }
    m_currentIndex = savedIndex;
    m_currentOffset = savedOffset;
    *m_current = savedEntry;
    return result;
}

void CSkinArchive::CloseEntry()
{
    m_open.reset();
}

ZRESULT CSkinArchive::OpenCurrentEntry()
{
    const CentralEntry& e = *m_current;
    if (e.flags & kFlagEncrypted)
        return ZR_UNSUPPORTED;
    if (e.method != kMethodStored && e.method != kMethodDeflated)
        return ZR_UNSUPPORTED;

    // Local offsets are stored relative to the archive proper, so the stub found by
    // LocateDirectory is added.
    const uint64_t localPosition = uint64_t(e.localOffset) + m_stub;
    unsigned char local[kLocalHeaderSize];
    if (ReadAt(localPosition, local, sizeof local) != sizeof local || Get32(local) != kLocalSignature)
        return ZR_CORRUPT;
    const uint16_t localFlags = Get16(local + 6);
    if (Get16(local + 8) != e.method)
        return ZR_CORRUPT;
    // With bit 3 set, the local CRC and sizes may be zero and the real values follow the data, so
    // they are compared only when the bit is clear.
    if (!(localFlags & kFlagDataDescriptor) &&
        (Get32(local + 14) != e.crc || Get32(local + 18) != e.compressedSize || Get32(local + 22) != e.uncompressedSize))
        return ZR_CORRUPT;
    const uint16_t localNameLength = Get16(local + 26);
    if (localNameLength != e.nameLength)
        return ZR_CORRUPT;
    // Data starts after the local name and the local extra field; the local extra length may
    // differ from the central one, so it is read here.
    const uint64_t dataPosition = localPosition + kLocalHeaderSize + localNameLength + Get16(local + 28);
    if (dataPosition + e.compressedSize > m_size)
        return ZR_CORRUPT;
    if (e.method == kMethodStored && e.compressedSize != e.uncompressedSize)
        return ZR_CORRUPT;
    if (e.method == kMethodDeflated && e.uncompressedSize > uint64_t(e.compressedSize) * kMaxDeflateRatio + kDeflateSlack)
        return ZR_CORRUPT;

    auto entry = std::unique_ptr<OpenEntry>(new (std::nothrow) OpenEntry);
    if (!entry)
        return ZR_NOALLOC;
    entry->index = m_currentIndex;
    entry->method = e.method;
    entry->expectedCrc = e.crc;
    entry->crc = crc32(0, nullptr, 0);
    entry->dataPosition = dataPosition;
    entry->compressedLeft = e.compressedSize;
    entry->uncompressedLeft = e.uncompressedSize;
    if (e.method == kMethodDeflated) {
        entry->input.reset(new (std::nothrow) unsigned char[kInputBlock]);
        // Returning early drops entry. Its destructor calls inflateEnd only once inflating is set
        // at the end of this block, so a stream that never started is not ended.
        if (!entry->input)
            return ZR_NOALLOC;
        // Negative window bits: a raw deflate stream, no zlib header.
        if (inflateInit2(&entry->stream, -MAX_WBITS) != Z_OK)
            return ZR_NOALLOC;
        entry->inflating = true;
    }
    m_open = std::move(entry);
    return ZR_OK;
}

ZRESULT CSkinArchive::ReadEntry(int index, void* buffer, uint32_t length, uint32_t* delivered)
{
    if (delivered)
        *delivered = 0;
    if (!IsOpen())
        return ZR_NOTINITED;
    if (index < 0 || uint32_t(index) >= m_entryCount || (!buffer && length > 0))
        return ZR_ARGS;
    // No open entry, or a different index, starts the entry from its first byte; reading two
    // entries in turn therefore restarts each one every time.
    if (!m_open || m_open->index != index) {
        CloseEntry();
        ZRESULT result = SeekEntry(index);
        if (result == ZR_OK)
            result = OpenCurrentEntry();
        if (result != ZR_OK)
            return result;
    }

    OpenEntry& entry = *m_open;
    // Never asks for more than the declared size still owed, so the last call on a fully read
    // entry has want 0 and delivers nothing.
    const uint32_t want = std::min(length, entry.uncompressedLeft);
    auto* out = static_cast<unsigned char*>(buffer);
    uint32_t got = 0;
    bool failed = false;
    bool streamEnded = false;
    if (entry.method == kMethodStored) {
        got = uint32_t(ReadAt(entry.dataPosition, out, want));
        failed = got != want;
        entry.dataPosition += got;
        entry.compressedLeft -= got;
    } else {
        z_stream& s = entry.stream;
        s.next_out = out;
        s.avail_out = want;
        while (s.avail_out > 0) {
            if (s.avail_in == 0 && entry.compressedLeft > 0) {
                const uint32_t chunk = uint32_t(std::min<uint64_t>(kInputBlock, entry.compressedLeft));
                if (ReadAt(entry.dataPosition, entry.input.get(), chunk) != chunk) {
                    failed = true;
                    break;
                }
                entry.dataPosition += chunk;
                entry.compressedLeft -= chunk;
                s.next_in = entry.input.get();
                s.avail_in = chunk;
            }
            const uInt before = s.avail_out;
            const int rc = inflate(&s, Z_SYNC_FLUSH);
            if (rc == Z_STREAM_END) {
                streamEnded = true;
                break;
            }
            // A call that produced nothing, with no input pending and nothing left to read, can
            // never make progress.
            if (rc != Z_OK || (s.avail_out == before && s.avail_in == 0 && entry.compressedLeft == 0)) {
                failed = true;  // corrupt data, or input ran out mid-stream
                break;
            }
        }
        got = want - s.avail_out;
    }
    if (got > 0)  // zlib resets the CRC when given no buffer
        entry.crc = uint32_t(crc32(entry.crc, out, got));
    entry.uncompressedLeft -= got;
    if (delivered)
        *delivered = got;

    // The entry must deliver exactly its declared size, and those bytes must
    // carry the declared CRC-32: a stream that ends early, or data that does
    // not check out, is an error however many bytes came before.
    const bool complete = entry.uncompressedLeft == 0;
    // Any failure closes the entry, so a retry starts over rather than continuing a stream in an
    // unknown state.
    if (failed || (streamEnded && !complete) || (complete && entry.crc != entry.expectedCrc)) {
        CloseEntry();
        return ZR_FLATE;
    }
    // Delivered bytes give ZR_MORE even when they complete the entry. Example: an entry of 100
    // bytes read with length 100 returns ZR_MORE with 100, then ZR_OK with 0, and that second call
    // closes the entry.
    if (got > 0)
        return ZR_MORE;
    CloseEntry();
    return ZR_OK;
}

}  // namespace UiLib
