#pragma once
// A compiled GNU gettext catalog (.mo file) read in place: the table of
// original strings and the table of translations, each entry a length and
// an offset. The bytes are embedded in the program, but every table and
// string is checked against their size all the same before it is used.
#include <cstddef>
#include <string_view>
#include <unordered_map>

namespace i18n {

class MoCatalog {
public:
    // Reads the catalog in `data`, which must outlive this object. False
    // (and an empty catalog) when the bytes are no .mo file of revision 0 or
    // 1, a table or a string lies outside them, a string is not terminated
    // or the catalog's charset is not UTF-8.
    bool Load(const unsigned char* data, size_t size);

    // The translation of `msgid`; null when the catalog has none. Of a
    // plural entry the singular forms are used; the header entry ("") is
    // never a translation.
    const char* Find(std::string_view msgid) const;
    size_t Size() const { return entries_.size(); }
    const std::unordered_map<std::string_view, std::string_view>& Entries() const { return entries_; }

private:
    std::unordered_map<std::string_view, std::string_view> entries_;
};

}  // namespace i18n
