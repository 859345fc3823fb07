/*
 * Builds ZIP archives in memory for the skin tests. Add queues entries, and Build writes each
 * local header with its payload, then a central directory pointing back at those headers, then the
 * end record. Build can report every header's offset in a ZipLayout, so a test can patch a single
 * field afterwards with Put16 or Put32. Deflate produces the raw payload for method 8 entries.
 * TempDir makes a unique folder that is deleted with the object, and Write stores archives or
 * other files in it.
 */
#include "tests/skin/ZipFixture.h"

#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

namespace tvtest {

// Overwrites in place in little-endian order, as ZIP requires. The caller must pass an offset with
// room for the whole field.
void Put16(std::vector<unsigned char>& bytes, size_t at, uint16_t value)
{
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

void Put32(std::vector<unsigned char>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

namespace {

void Append16(std::vector<unsigned char>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Append32(std::vector<unsigned char>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void AppendBytes(std::vector<unsigned char>& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
}

}  // namespace

std::string Deflate(const std::string& data)
{
    z_stream s = {};
    // Level 9 with negative window bits gives raw deflate, with no zlib header or trailer.
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is an upper limit on the output, so a single Z_FINISH call completes. The
    // buffer is then cut to total_out.
    std::string out(deflateBound(&s, uLong(data.size())), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

ZipFixture& ZipFixture::Add(std::string name, std::string data, uint16_t method, uint32_t dosTime)
{
    m_entries.push_back(ZipFixtureEntry{std::move(name), std::move(data), method, dosTime});
    return *this;
}

std::vector<unsigned char> ZipFixture::Build(ZipLayout* layout, const std::string& comment) const
{
    std::vector<unsigned char> out;
    std::vector<size_t> locals;
    std::vector<std::string> payloads;
    std::vector<uint32_t> crcs;
    for (const ZipFixtureEntry& e : m_entries) {
        // The CRC is over the uncompressed data, started from 0.
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
        // Any method other than 8 stores the data unchanged.
        const std::string payload = e.method == 8 ? Deflate(e.data) : e.data;
        locals.push_back(out.size());
        Append32(out, 0x04034b50);
        // After the signature come: version needed (20), flags (0), method, the 32-bit DOS time
        // and date, CRC, compressed size, uncompressed size, name length, and extra-field length
        // (0).
        Append16(out, 20);
        Append16(out, 0);
        Append16(out, e.method);
        Append32(out, e.dosTime);
        Append32(out, crc);
        Append32(out, uint32_t(payload.size()));
        Append32(out, uint32_t(e.data.size()));
        Append16(out, uint16_t(e.name.size()));
        Append16(out, 0);
        AppendBytes(out, e.name);
        AppendBytes(out, payload);
        payloads.push_back(payload);
        crcs.push_back(crc);
    }
    // The end record needs both where the directory starts and how long it is.
    const size_t directoryStart = out.size();
    std::vector<size_t> centrals;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const ZipFixtureEntry& e = m_entries[i];
        centrals.push_back(out.size());
        Append32(out, 0x02014b50);
        // Version made by and version needed are both 20. The other fields repeat the local
        // header's.
        Append16(out, 20);
        Append16(out, 20);
        Append16(out, 0);
        Append16(out, e.method);
        Append32(out, e.dosTime);
        Append32(out, crcs[i]);
        Append32(out, uint32_t(payloads[i].size()));
        Append32(out, uint32_t(e.data.size()));
        Append16(out, uint16_t(e.name.size()));
        Append16(out, 0);
        // Comment length, disk number, internal attributes and external attributes are all zero.
        // After them comes the local header's offset.
        Append16(out, 0);
        Append16(out, 0);
        Append16(out, 0);
        Append32(out, 0);
        Append32(out, uint32_t(locals[i]));
        AppendBytes(out, e.name);
    }
    const size_t end = out.size();
    // Disk numbers are 0. The entry count appears twice, once for this disk and once in total,
    // followed by the directory's size, its start, and the comment length.
    Append32(out, 0x06054b50);
    Append16(out, 0);
    Append16(out, 0);
    Append16(out, uint16_t(m_entries.size()));
    Append16(out, uint16_t(m_entries.size()));
    Append32(out, uint32_t(end - directoryStart));
    Append32(out, uint32_t(directoryStart));
    Append16(out, uint16_t(comment.size()));
    AppendBytes(out, comment);
    // The layout is filled in only when the caller asked for it.
    if (layout) {
        layout->local = locals;
        layout->central = centrals;
        layout->end = end;
    }
    return out;
}

TempDir::TempDir()
{
    // mkdtemp replaces the X's in the buffer itself. If it fails, m_path stays empty, so the
    // destructor does nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "tavolen-skin-XXXXXX").string();
    if (mkdtemp(pattern.data()))
        m_path = pattern;
}

TempDir::~TempDir()
{
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const
{
    const std::filesystem::path path = std::filesystem::path(m_path) / name;
    // Names containing slashes get their subfolders created first.
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path.string();
}

std::string TempDir::Write(const std::string& name, const std::vector<unsigned char>& bytes) const
{
    return Write(name, std::string(bytes.begin(), bytes.end()));
}

}  // namespace tvtest
