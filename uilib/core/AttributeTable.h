#pragma once
// TAttributeTable: one class's skin attributes, each name bound to the code
// that applies its value. A class looks a name up in its own table and
// passes names it does not know to its base class.
#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace UiLib {

template <typename T>
class TAttributeTable {
public:
    using Apply = void (*)(T& self, const char16_t* value);
    struct Entry {
        std::u16string_view name;
        Apply apply;
    };

    TAttributeTable(std::initializer_list<Entry> entries) : m_entries(entries) {
        std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    }

    // Applies the attribute when the table knows the name (exact,
    // case-sensitive); false otherwise.
    bool Dispatch(T& self, const char16_t* name, const char16_t* value) const {
        if (!name) return false;
        std::u16string_view key(name);
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                   [](const Entry& e, std::u16string_view k) { return e.name < k; });
        if (it == m_entries.end() || it->name != key) return false;
        it->apply(self, value ? value : u"");
        return true;
    }

private:
    std::vector<Entry> m_entries;
};

}  // namespace UiLib
