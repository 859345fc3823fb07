#pragma once
// Builds ZIP archives in memory for the skin tests, and says where each
// header landed so that a test can corrupt exactly one field.
#include <cstdint>
#include <string>
#include <vector>

namespace tvtest {

struct ZipFixtureEntry {
    std::string name;
    std::string data;
    uint16_t method = 8;  // 0 stored, 8 deflated
    uint32_t dosTime = 0;
};

struct ZipLayout {
    std::vector<size_t> local;    // offset of each local header
    std::vector<size_t> central;  // offset of each central header
    size_t end = 0;               // offset of the end-of-central-directory record
};

class ZipFixture {
public:
    ZipFixture& Add(std::string name, std::string data, uint16_t method = 8, uint32_t dosTime = 0);
    // The archive, with an optional archive comment after the end record.
    std::vector<unsigned char> Build(ZipLayout* layout = nullptr, const std::string& comment = "") const;

private:
    std::vector<ZipFixtureEntry> m_entries;
};

void Put16(std::vector<unsigned char>& bytes, size_t at, uint16_t value);
void Put32(std::vector<unsigned char>& bytes, size_t at, uint32_t value);
// Raw deflate (no zlib header) of `data`.
std::string Deflate(const std::string& data);
// A file in a fresh temporary folder; the folder goes with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    // Writes `bytes` to Path()/name (creating subfolders); gives the full path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const;

private:
    std::string m_path;
};

}  // namespace tvtest
