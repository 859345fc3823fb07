#include "i18n/MoCatalog.h"

#include <cstdint>
#include <optional>
#include <string>

namespace i18n {

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;
constexpr size_t kHeaderBytes = 28;  // magic, revision, count, two table offsets, hash size, hash offset

class Reader {
public:
    Reader(const unsigned char* data, size_t size, bool bigEndian) : data_(data), size_(size), big_(bigEndian) {}

    uint32_t Word(size_t at) const {
        const unsigned char* p = data_ + at;
        return big_ ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                    : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    // Entry `i` of the table at `table`: a string of `length` bytes at
    // `offset`, followed by its terminating NUL, all inside the data.
    std::optional<std::string_view> String(uint32_t table, uint32_t i) const {
        const uint64_t entry = uint64_t(table) + uint64_t(i) * 8;
        if (entry + 8 > size_) return std::nullopt;
        const uint64_t length = Word(size_t(entry));
        const uint64_t offset = Word(size_t(entry) + 4);
        if (offset + length + 1 > size_ || data_[offset + length] != 0) return std::nullopt;
        return std::string_view(reinterpret_cast<const char*>(data_ + offset), size_t(length));
    }

private:
    const unsigned char* data_;
    size_t size_;
    bool big_;
};

// The text up to the first NUL: the singular of a plural entry.
std::string_view FirstForm(std::string_view s) { return s.substr(0, s.find('\0')); }

bool HeaderSaysUtf8(std::string_view header) {
    const size_t at = header.find("charset=");
    if (at == std::string_view::npos) return false;
    std::string charset;
    for (char c : header.substr(at + 8)) {
        if (c == '\n' || c == ' ' || c == ';') break;
        charset += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return charset == "UTF-8";
}

}  // namespace

bool MoCatalog::Load(const unsigned char* data, size_t size) {
    entries_.clear();
    if (!data || size < kHeaderBytes) return false;
    const uint32_t magic = Reader(data, size, false).Word(0);
    if (magic != kMagic && magic != kMagicSwapped) return false;
    const Reader r(data, size, magic == kMagicSwapped);
    // Major revision 1 adds system-dependent strings in tables of their
    // own; the plain tables read the same.
    if ((r.Word(4) >> 16) > 1) return false;
    const uint32_t count = r.Word(8);
    const uint32_t originals = r.Word(12);
    const uint32_t translations = r.Word(16);
    std::unordered_map<std::string_view, std::string_view> entries;
    bool utf8 = false;
    for (uint32_t i = 0; i < count; ++i) {
        const auto msgid = r.String(originals, i);
        const auto msgstr = r.String(translations, i);
        if (!msgid || !msgstr) return false;
        if (msgid->empty()) {
            utf8 = HeaderSaysUtf8(*msgstr);
            continue;
        }
        entries.emplace(FirstForm(*msgid), FirstForm(*msgstr));
    }
    if (!utf8) return false;
    entries_ = std::move(entries);
    return true;
}

const char* MoCatalog::Find(std::string_view msgid) const {
    if (msgid.empty()) return nullptr;
    const auto it = entries_.find(msgid);
    // Each translation ends at a NUL of its own (checked at Load), or at the
    // NUL between plural forms. An empty one means untranslated.
    if (it == entries_.end() || it->second.empty()) return nullptr;
    return it->second.data();
}

}  // namespace i18n
