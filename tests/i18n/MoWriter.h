#pragma once
// Writes .mo catalogs in memory for tests: the GNU layout (header, table of
// originals, table of translations, no hash table), strings NUL-terminated.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct MoEntry {
    std::string msgid, msgstr;
};

inline constexpr const char* kUtf8MoHeader = "Content-Type: text/plain; charset=UTF-8\n";

// `header` becomes the translation of "" (absent when null); `bigEndian`
// writes every word the other way round.
inline std::vector<unsigned char> WriteMo(std::vector<MoEntry> entries, const char* header = kUtf8MoHeader,
                                          bool bigEndian = false) {
    if (header) entries.insert(entries.begin(), {"", header});
    std::vector<unsigned char> out;
    auto word = [&](size_t at, uint32_t v) {
        if (out.size() < at + 4) out.resize(at + 4);
        for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (bigEndian ? 24 - 8 * i : 8 * i));
    };
    const uint32_t n = uint32_t(entries.size());
    const uint32_t originals = 28, translations = originals + 8 * n;
    word(0, 0x950412de);
    word(4, 0);
    word(8, n);
    word(12, originals);
    word(16, translations);
    word(20, 0);
    word(24, translations + 8 * n);
    size_t at = translations + 8 * n;
    auto put = [&](uint32_t table, uint32_t i, const std::string& s) {
        word(table + 8 * i, uint32_t(s.size()));
        word(table + 8 * i + 4, uint32_t(at));
        out.resize(at + s.size() + 1);
        std::copy(s.begin(), s.end(), out.begin() + long(at));
        out[at + s.size()] = 0;
        at += s.size() + 1;
    };
    for (uint32_t i = 0; i < n; ++i) put(originals, i, entries[i].msgid);
    for (uint32_t i = 0; i < n; ++i) put(translations, i, entries[i].msgstr);
    return out;
}

}  // namespace testsupport
