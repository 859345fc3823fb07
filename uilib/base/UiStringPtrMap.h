#pragma once
// CUiStringPtrMap: string-keyed map of non-owning pointers with a fixed
// bucket count. Keys compare exactly; a found entry moves to the front of
// its bucket so that names asked for again and again are found first.
#include <cstdint>

#include "uilib/base/UiString.h"

namespace UiLib {

class CUiStringPtrMap {
public:
    static constexpr int kBuckets = 83;

    CUiStringPtrMap() = default;
    CUiStringPtrMap(const CUiStringPtrMap&) = delete;
    CUiStringPtrMap& operator=(const CUiStringPtrMap&) = delete;
    ~CUiStringPtrMap();

    // hash = hash * 33 + unit, over the key from its last unit to its first.
    static uint32_t HashKey(const char16_t* key);

    // Null when absent.
    void* Find(const char16_t* key);
    // False when the key is already present (the old value stays).
    bool Insert(const char16_t* key, void* data);
    // Replaces the value of an existing key, else inserts; gives the old value.
    void* Set(const char16_t* key, void* data);
    bool Remove(const char16_t* key);
    void RemoveAll();
    int GetSize() const { return m_count; }
    // The key of the index-th entry in bucket order, null past the end.
    const char16_t* GetAt(int index) const;

private:
    struct Item {
        CUiString key;
        void* data;
        Item* next;
    };
    Item** Slot(const char16_t* key);

    Item* m_buckets[kBuckets] = {};
    int m_count = 0;
};

}  // namespace UiLib
