// The skin archive reader over its three sources, its lookups, its reads and
// what it does with damaged archives.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/skin/ZipFixture.h"
#include "uilib/skin/SkinArchive.h"

using namespace UiLib;
using tvtest::Put16;
using tvtest::Put32;
using tvtest::ZipFixture;
using tvtest::ZipLayout;

namespace {

// Tests CSkinArchive, a ZIP reader, on archives that ZipFixture builds in memory. Each archive is
// opened from memory, a path or a descriptor, entries are found with FindEntry and read piece by
// piece with ReadEntry. ReadEntry returns ZR_MORE while data remains and ZR_OK once the entry is
// exhausted. ZipLayout gives the offsets of the headers, so tests can overwrite single standard
// ZIP fields with Put16 and Put32. Damaged end records must fail to open, and damaged entries must
// fail to read while the other entries stay readable. Pattern fills the 100000-byte payload with a
// linear congruential generator indexed into a 15-character alphabet, so it compresses but is not
// trivial.
std::string Pattern(size_t size)
{
    std::string s(size, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245 + 12345;
        // Compressible but not trivial: words from a small alphabet.
        s[i] = "abcdefgh <>/=\"\n"[(x >> 16) % 15];
    }
    return s;
}

// Reads the whole entry in `chunk`-byte steps until the reader says it is done.
ZRESULT ReadAll(CSkinArchive& archive, int index, std::string& out, uint32_t chunk)
{
    out.clear();
    std::vector<char> buffer(chunk);
    // The guard caps the loop at a million reads, so a reader that never stops returning ZR_MORE
    // ends with ZR_MORE instead of hanging; a 1-byte chunk over 100000 bytes stays well inside it.
    for (int guard = 0; guard < 1000000; ++guard) {
        uint32_t got = 0;
        const ZRESULT rc = archive.ReadEntry(index, buffer.data(), chunk, &got);
        // Bytes are appended even when rc is a failure, so callers must check rc before trusting
        // out.
        out.append(buffer.data(), got);
        if (rc != ZR_MORE)
            return rc;
    }
    return ZR_MORE;
}

std::string ReadNamed(CSkinArchive& archive, const char16_t* name)
{
    int index = -1;
    TZipEntryInfo info;
    // Looks the name up ignoring case; the two marker strings tell a failed lookup from a failed
    // read in the assertion output.
    if (archive.FindEntry(name, true, &index, &info) != ZR_OK)
        return "<missing>";
    std::string out;
    return ReadAll(archive, index, out, 4096) == ZR_OK ? out : "<unreadable>";
}

// Built once and used both as the content of entry 1 and as the expected result of reading it
// back.
const std::string kBig = Pattern(100000);

ZipFixture SampleFixture()
{
    // Entry indices follow Add order, 0 to 3. A third argument of 0 stores an entry and 8 deflates
    // it (the standard ZIP method numbers); entry 1, the large one, is deflated, and the empty
    // entry is deflated with no data.
    ZipFixture zip;
    zip.Add("Setting.xml", "<Window size=\"10,10\" />")
        .Add("Setting/hybk1.png", kBig)
        .Add("tool/ten.bin", "0123456789", 0)
        .Add("empty.txt", "", 8);
    return zip;
}

}  // namespace

TEST(SkinArchive, OpensOverMemoryFileAndDescriptorAlike)
{
    const std::vector<unsigned char> bytes = SampleFixture().Build();
    tvtest::TempDir dir;
    const std::string path = dir.Write("skin.zip", bytes);
    // A descriptor already standing after 7 bytes of something else: the
    // archive starts there.
    const std::string prefixed = dir.Write("prefixed.bin", std::string("garbage") + std::string(bytes.begin(), bytes.end()));

    CSkinArchive fromMemory, fromFile, fromDescriptor;
    ASSERT_EQ(fromMemory.OpenMemory(bytes.data(), bytes.size()), ZR_OK);
    ASSERT_EQ(fromFile.OpenFile(path.c_str()), ZR_OK);
    const int fd = ::open(prefixed.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // With the descriptor positioned at offset 7, OpenDescriptor takes that position as the start
    // of the archive.
    ASSERT_EQ(::lseek(fd, 7, SEEK_SET), 7);
    ASSERT_EQ(fromDescriptor.OpenDescriptor(fd), ZR_OK);
    ::close(fd);  // the archive keeps its own duplicate

    // All three sources must give the same four entries with identical contents.
    for (CSkinArchive* archive : {&fromMemory, &fromFile, &fromDescriptor}) {
        EXPECT_EQ(archive->GetEntryCount(), 4);
        EXPECT_EQ(ReadNamed(*archive, u"Setting.xml"), "<Window size=\"10,10\" />");
        EXPECT_EQ(ReadNamed(*archive, u"Setting/hybk1.png"), kBig);
        EXPECT_EQ(ReadNamed(*archive, u"tool/ten.bin"), "0123456789");
        EXPECT_EQ(ReadNamed(*archive, u"empty.txt"), "");
    }
}

TEST(SkinArchive, OpenResultCodes)
{
    const std::vector<unsigned char> bytes = SampleFixture().Build();
    tvtest::TempDir dir;

    CSkinArchive archive;
    // A path that does not exist gives ZR_NOFILE; an invalid descriptor or a null buffer gives
    // ZR_ARGS.
    EXPECT_EQ(archive.OpenFile((dir.Path() + "/missing.zip").c_str()), ZR_NOFILE);
    EXPECT_EQ(archive.OpenDescriptor(-1), ZR_ARGS);
    EXPECT_EQ(archive.OpenMemory(nullptr, 10), ZR_ARGS);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // A pipe cannot seek, so it is refused with ZR_SEEK.
    EXPECT_EQ(archive.OpenDescriptor(pipeFds[0]), ZR_SEEK);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);

    const int dirFd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dirFd, 0);
    // A directory descriptor opens but is not a regular file, which gives ZR_WRONGKIND.
    EXPECT_EQ(archive.OpenDescriptor(dirFd), ZR_WRONGKIND);
    ::close(dirFd);

    const int closedFd = ::open("/dev/null", O_RDONLY);
    ::close(closedFd);
    // Duplicating a descriptor that has already been closed fails, which gives ZR_NODUPH.
    EXPECT_EQ(archive.OpenDescriptor(closedFd), ZR_NODUPH);

    // None of the failed opens leaves the archive open.
    EXPECT_FALSE(archive.IsOpen());
    ASSERT_EQ(archive.OpenMemory(bytes.data(), bytes.size()), ZR_OK);
    // Opening again while open gives ZR_ZOPEN; the first archive stays in place until Close.
    EXPECT_EQ(archive.OpenMemory(bytes.data(), bytes.size()), ZR_ZOPEN);
    EXPECT_EQ(archive.Close(), ZR_OK);

    CSkinArchive closed;
    char buffer[4];
    // An archive that was never opened refuses both calls, and FindEntry accepts null output
    // pointers.
    EXPECT_EQ(closed.ReadEntry(0, buffer, 4), ZR_NOTINITED);
    EXPECT_EQ(closed.FindEntry(u"x", true, nullptr, nullptr), ZR_NOTINITED);
}

TEST(SkinArchive, LookupFoldsAsciiCaseAndReadsBackslashAsSlash)
{
    const std::vector<unsigned char> bytes = SampleFixture().Build();
    CSkinArchive archive;
    ASSERT_EQ(archive.OpenMemory(bytes.data(), bytes.size()), ZR_OK);

    struct Case {
        const char16_t* name;
        bool ignoreCase;
        ZRESULT expected;
    } cases[] = {
        {u"setting\\hybk1.png", true, ZR_OK},
        {u"SETTING/HYBK1.PNG", true, ZR_OK},
        {u"Setting\\hybk1.png", false, ZR_OK},
        {u"setting\\hybk1.png", false, ZR_NOTFOUND},
        {u"Setting/hybk1.pn", true, ZR_NOTFOUND},  // the whole name must match
        {u"Setting/hybk1.png2", true, ZR_NOTFOUND},
        {u"", true, ZR_NOTFOUND},
    };
    for (const Case& c : cases) {
        // Starts at -2 to show that a failed lookup writes -1 into the index.
        int index = -2;
        TZipEntryInfo info;
        EXPECT_EQ(archive.FindEntry(c.name, c.ignoreCase, &index, &info), c.expected)
            << CUiString(c.name).ToUtf8() << " ignoreCase=" << c.ignoreCase;
        if (c.expected == ZR_OK) {
            EXPECT_EQ(index, 1);
            // The reported name keeps its stored form with a forward slash, whichever separator
            // and case the query used.
            EXPECT_EQ(info.name.ToUtf8(), "Setting/hybk1.png");
            EXPECT_EQ(info.uncompressedSize, kBig.size());
        } else {
            EXPECT_EQ(index, -1);
        }
    }

    // Names of 256 bytes or more are refused rather than cut.
    const std::u16string longName(256, u'a');
    // 256 UTF-16 units of 'a' are 256 bytes in UTF-8, one past the accepted length.
    EXPECT_EQ(archive.FindEntry(longName.c_str(), true, nullptr, nullptr), ZR_ARGS);
}

TEST(SkinArchive, EntryInfoDecodesNameAndDosTime)
{
    // 2023-07-15 13:45:58: date (43 << 9 | 7 << 5 | 15), time (13 << 11 | 45 << 5 | 29).
    const uint32_t dosTime = (uint32_t((43 << 9) | (7 << 5) | 15) << 16) | uint32_t((13 << 11) | (45 << 5) | 29);
    ZipFixture zip;
    zip.Add("a.txt", "A").Add("皮肤/眼保健操.xml", "<x/>", 8, dosTime);
    const std::vector<unsigned char> bytes = zip.Build();
    CSkinArchive archive;
    ASSERT_EQ(archive.OpenMemory(bytes.data(), bytes.size()), ZR_OK);

    TZipEntryInfo info;
    int index = -1;
    // The query uses a backslash against the stored forward slash; the index is 1 because a.txt is
    // entry 0.
    ASSERT_EQ(archive.FindEntry(u"皮肤\\眼保健操.xml", true, &index, &info), ZR_OK);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(info.name, CUiString(u"皮肤/眼保健操.xml"));
    EXPECT_EQ(info.modified.year, 2023);
    EXPECT_EQ(info.modified.month, 6);  // zero-based
    EXPECT_EQ(info.modified.day, 15);
    EXPECT_EQ(info.modified.hour, 13);
    EXPECT_EQ(info.modified.minute, 45);
    EXPECT_EQ(info.modified.second, 58);
}

TEST(SkinArchive, TenByteStoredEntryGivesMoreThenSuccess)
{
    const std::vector<unsigned char> bytes = SampleFixture().Build();
    CSkinArchive archive;
    ASSERT_EQ(archive.OpenMemory(bytes.data(), bytes.size()), ZR_OK);
    int index = -1;
    ASSERT_EQ(archive.FindEntry(u"tool/ten.bin", true, &index, nullptr), ZR_OK);

    char buffer[10] = {};
    uint32_t got = 99;
    // A read that fills the buffer with exactly the last 10 bytes still returns ZR_MORE.
    EXPECT_EQ(archive.ReadEntry(index, buffer, 10, &got), ZR_MORE);
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    // Only the next call, which delivers 0 bytes, reports ZR_OK.
    EXPECT_EQ(archive.ReadEntry(index, buffer, 10, &got), ZR_OK);
    EXPECT_EQ(got, 0u);
    // Exhausted entries close: the next read starts over.
    EXPECT_EQ(archive.ReadEntry(index, buffer, 4, &got), ZR_MORE);
    // The restarted read delivers the first 4 bytes again.
    EXPECT_EQ(std::string(buffer, got), "0123");
}

TEST(SkinArchive, DeflatedEntryReadsInAnyChunkSize)
{
    const std::vector<unsigned char> bytes = SampleFixture().Build();
    CSkinArchive archive;
    ASSERT_EQ(archive.OpenMemory(bytes.data(), bytes.size()), ZR_OK);
    // Chunks smaller than, equal to and larger than the 16 KiB input block.
    for (uint32_t chunk : {1u, 7u, 16384u, 100000u, 1u << 20}) {
        std::string out;
        // Each pass starts at the first byte, because the previous pass exhausted entry 1 and so
        // closed it; a 1-byte chunk needs 100000 calls.
        EXPECT_EQ(ReadAll(archive, 1, out, chunk), ZR_OK) << chunk;
        EXPECT_EQ(out, kBig) << chunk;
    }
}

TEST(SkinArchive, SwitchingEntriesMidReadRestartsTheOtherOne)
{
    const std::vector<unsigned char> bytes = SampleFixture().Build();
    CSkinArchive archive;
    ASSERT_EQ(archive.OpenMemory(bytes.data(), bytes.size()), ZR_OK);
    char buffer[5];
    uint32_t got = 0;
    ASSERT_EQ(archive.ReadEntry(1, buffer, 5, &got), ZR_MORE);
    // Switching to entry 2 abandons entry 1; entry 2 is read from its own start.
    ASSERT_EQ(archive.ReadEntry(2, buffer, 5, &got), ZR_MORE);
    EXPECT_EQ(std::string(buffer, got), "01234");
    // Back to an earlier index: entry 1 from its first byte again.
    std::string out;
    EXPECT_EQ(ReadAll(archive, 1, out, 3000), ZR_OK);
    EXPECT_EQ(out, kBig);
    // Index 4 equals the entry count, so it is out of range, as is -1.
    EXPECT_EQ(archive.ReadEntry(4, buffer, 5), ZR_ARGS);
    EXPECT_EQ(archive.ReadEntry(-1, buffer, 5), ZR_ARGS);
}

TEST(SkinArchive, PrependedStubIsSkipped)
{
    const std::vector<unsigned char> plain = SampleFixture().Build();
    std::vector<unsigned char> bytes = plain;
    bytes.insert(bytes.begin(), 3000, 'M');  // a self-extractor in front
    CSkinArchive archive;
    ASSERT_EQ(archive.OpenMemory(bytes.data(), bytes.size()), ZR_OK);
    // The directory offsets still count from the unprefixed start, so the reader finds and adds
    // the 3000-byte stub before reading entries.
    EXPECT_EQ(archive.GetStubSize(), 3000u);
    EXPECT_EQ(ReadNamed(archive, u"Setting/hybk1.png"), kBig);
    EXPECT_EQ(ReadNamed(archive, u"tool/ten.bin"), "0123456789");
}

TEST(SkinArchive, EndRecordFoundBehindALongComment)
{
    // 3000 bytes of comment put the record beyond the first 1 KiB block
    // searched; 1021 puts its signature across two blocks.
    for (size_t commentSize : {0u, 1021u, 3000u, 65535u - 22u}) {
        // No layout is requested; the string becomes the archive comment. 65535 - 22 is 65513
        // bytes, so the comment and the 22-byte end record together fill 65535 bytes.
        const std::vector<unsigned char> bytes = SampleFixture().Build(nullptr, std::string(commentSize, 'c'));
        CSkinArchive archive;
        ASSERT_EQ(archive.OpenMemory(bytes.data(), bytes.size()), ZR_OK) << commentSize;
        EXPECT_EQ(ReadNamed(archive, u"tool/ten.bin"), "0123456789") << commentSize;
    }
}

TEST(SkinArchive, InconsistentEndRecordIsRejected)
{
    ZipLayout layout;
    const std::vector<unsigned char> good = SampleFixture().Build(&layout);
    struct Case {
        const char* what;
        size_t field;
        uint32_t value;
        bool wide;
    } cases[] = {
        {"disk number", 4, 1, false},
        {"directory disk", 6, 1, false},
        {"entry counts differ", 8, 3, false},
        {"directory past the record", 16, 0x7FFFFFF0, true},
        {"directory size past the record", 12, 0x10000, true},
        {"more entries than fit", 8, 60000, false},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = good;
        if (c.wide) {
            Put32(bytes, layout.end + c.field, c.value);
        } else {
            Put16(bytes, layout.end + c.field, uint16_t(c.value));
            // Sets the total count at offset 10 to 60000 as well, so the two counts agree and only
            // the size check can refuse the archive.
            if (c.field == 8 && c.value == 60000)
                Put16(bytes, layout.end + 10, uint16_t(c.value));
        }
        CSkinArchive archive;
        EXPECT_NE(archive.OpenMemory(bytes.data(), bytes.size()), ZR_OK) << c.what;
        // A refused open leaves the archive closed.
        EXPECT_FALSE(archive.IsOpen()) << c.what;
    }
    // A local-header signature followed by zeros, with no end record anywhere in the 100 bytes.
    const unsigned char noRecord[100] = {'P', 'K', 3, 4};
    CSkinArchive archive;
    EXPECT_NE(archive.OpenMemory(noRecord, sizeof noRecord), ZR_OK);
}

TEST(SkinArchive, DamagedEntriesCannotBeRead)
{
    ZipLayout layout;
    const std::vector<unsigned char> good = SampleFixture().Build(&layout);
    const size_t central = layout.central[1];  // the deflated 100000-byte entry
    const size_t local = layout.local[1];
    using Bytes = std::vector<unsigned char>;
    // Each damage changes the headers of entry 1 only. Where a size or method is stored in both
    // headers, both are changed so the headers agree and only the intended check can fail.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"local method differs from central", [&](Bytes& b) { Put16(b, local + 8, 0); }},
        {"unknown method in both", [&](Bytes& b) { Put16(b, local + 8, 12), Put16(b, central + 10, 12); }},
        {"encrypted", [&](Bytes& b) { Put16(b, central + 8, 1); }},
        {"local signature", [&](Bytes& b) { Put32(b, local, 0x12345678); }},
        {"local CRC differs", [&](Bytes& b) { Put32(b, local + 14, 1); }},
        {"local name length differs", [&](Bytes& b) { Put16(b, local + 26, 3); }},
        {"local header past the end", [&](Bytes& b) { Put32(b, central + 42, 0x7FFFFFF0); }},
        {"compressed size past the end",
         [&](Bytes& b) { Put32(b, central + 20, 0x7FFFFFF0), Put32(b, local + 18, 0x7FFFFFF0); }},
        {"uncompressed size beyond any deflate ratio",
         [&](Bytes& b) { Put32(b, central + 24, 0xFFFFFFF0), Put32(b, local + 22, 0xFFFFFFF0); }},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        CSkinArchive archive;
        // The open still succeeds: this damage is detected only when entry 1 is read.
        ASSERT_EQ(archive.OpenMemory(bytes.data(), bytes.size()), ZR_OK) << c.what;
        char buffer[64];
        // Preset to 1 to show that a failed read reports 0 bytes delivered.
        uint32_t got = 1;
        const ZRESULT rc = archive.ReadEntry(1, buffer, sizeof buffer, &got);
        EXPECT_NE(rc, ZR_OK) << c.what;
        EXPECT_NE(rc, ZR_MORE) << c.what;
        EXPECT_EQ(got, 0u) << c.what;
        // The other entries stay readable.
        EXPECT_EQ(ReadNamed(archive, u"tool/ten.bin"), "0123456789") << c.what;
    }
}

TEST(SkinArchive, ChecksumMismatchIsADecompressionError)
{
    for (int entry : {1, 2}) {  // deflated and stored
        ZipLayout layout;
        std::vector<unsigned char> bytes = SampleFixture().Build(&layout);
        // Both headers agree on a wrong CRC: only the data can tell.
        Put32(bytes, layout.central[size_t(entry)] + 16, 0xDEADBEEF);
        Put32(bytes, layout.local[size_t(entry)] + 14, 0xDEADBEEF);
        CSkinArchive archive;
        ASSERT_EQ(archive.OpenMemory(bytes.data(), bytes.size()), ZR_OK);
        // The 200000-byte buffer is larger than either entry, so a single call delivers everything
        // and must verify the CRC before returning.
        std::vector<char> buffer(200000);
        uint32_t got = 0;
        // One read that delivers the whole entry must not report success.
        EXPECT_EQ(archive.ReadEntry(entry, buffer.data(), uint32_t(buffer.size()), &got), ZR_FLATE) << entry;
    }
}

TEST(SkinArchive, LyingUncompressedSizeIsAnError)
{
    // Declared sizes one short, one over and double the real 100000 bytes; both headers carry the
    // same value, so only the inflated data can disagree.
    for (uint32_t declared : {99999u, 100001u, 200000u}) {
        ZipLayout layout;
        std::vector<unsigned char> bytes = SampleFixture().Build(&layout);
        Put32(bytes, layout.central[1] + 24, declared);
        Put32(bytes, layout.local[1] + 22, declared);
        CSkinArchive archive;
        ASSERT_EQ(archive.OpenMemory(bytes.data(), bytes.size()), ZR_OK);
        std::string out;
        EXPECT_EQ(ReadAll(archive, 1, out, 300000), ZR_FLATE) << declared;
    }
}

TEST(SkinArchive, CorruptDeflateStreamIsAnError)
{
    ZipLayout layout;
    std::vector<unsigned char> bytes = SampleFixture().Build(&layout);
    // Entry 1's data starts after the 30-byte local header and its name; this offset counts no
    // extra field.
    const size_t data = layout.local[1] + 30 + std::string("Setting/hybk1.png").size();
    // Flips 64 bytes starting 100 bytes into the compressed stream.
    for (size_t i = 0; i < 64; ++i)
        bytes[data + 100 + i] ^= 0x5A;
    CSkinArchive archive;
    ASSERT_EQ(archive.OpenMemory(bytes.data(), bytes.size()), ZR_OK);
    std::string out;
    EXPECT_EQ(ReadAll(archive, 1, out, 4096), ZR_FLATE);
}

// Every prefix of a valid archive, and the archive with any one byte of its
// directory changed, is handled without reading out of bounds (this test
// earns its keep under AddressSanitizer) and without reporting bad data as good.
TEST(SkinArchive, TruncatedAndMangledArchivesAreSafe)
{
    ZipLayout layout;
    const std::vector<unsigned char> good = SampleFixture().Build(&layout);
    // Before the central directory the prefix grows in steps of 97; through the directory and the
    // end record it grows one byte at a time.
    for (size_t size = 0; size < good.size(); size += (size < layout.central[0] ? 97 : 1)) {
        std::vector<unsigned char> cut(good.begin(), good.begin() + long(size));
        CSkinArchive archive;
        if (archive.OpenMemory(cut.data(), cut.size()) == ZR_OK) {
            std::string out;
            // The result is ignored; only reading entry 0 without crossing the buffer's bounds is
            // checked.
            ReadAll(archive, 0, out, 1000);
        }
    }
    for (size_t at = layout.central[0]; at < good.size(); ++at) {
        // Every byte of the directory and the end record is tried as 0x00, 0x7F and 0xFF.
        for (unsigned char value : {0x00, 0x7F, 0xFF}) {
            std::vector<unsigned char> bytes = good;
            bytes[at] = value;
            CSkinArchive archive;
            if (archive.OpenMemory(bytes.data(), bytes.size()) != ZR_OK)
                continue;
            for (int i = 0; i < archive.GetEntryCount(); ++i) {
                std::string out;
                // Only entry 1's content is checked: if a mangled archive still reads it
                // successfully, the data must equal kBig.
                if (ReadAll(archive, i, out, 70000) == ZR_OK && i == 1) {
                    EXPECT_EQ(out, kBig) << "byte " << at << " = " << int(value);
                }
            }
        }
    }
}
