/*
 * Maps UTF-16 text keys to untyped pointers with a fixed array of chained buckets. Slot finds the
 * link holding a key by comparing text, and Find, Insert, Set and Remove edit that link directly.
 * Each item owns a CUiString copy of its key, while the stored pointers are never freed by the
 * map. Find moves each hit to the front of its bucket, so the order GetAt walks changes with
 * lookups.
 */
#include "uilib/base/UiStringPtrMap.h"

#include <new>

namespace UiLib {

CUiStringPtrMap::~CUiStringPtrMap()
{
    RemoveAll();
}

uint32_t CUiStringPtrMap::HashKey(const char16_t* key)
{
    uint32_t hash = 0;
    // Hashes from the last unit to the first: "ab" gives 98, then 98 * 33 + 97 = 3331.
    for (int i = UiStrLen(key) - 1; i >= 0; --i)
        hash = hash * 33 + key[i];
    return hash;
}

// The link that points at the key's item (or at the bucket's end).
CUiStringPtrMap::Item** CUiStringPtrMap::Slot(const char16_t* key)
{
    // Returning the link rather than the item lets callers unlink or insert without tracking a
    // previous node.
    Item** link = &m_buckets[HashKey(key) % kBuckets];
    while (*link && (*link)->key != key)
        link = &(*link)->next;
    return link;
}

void* CUiStringPtrMap::Find(const char16_t* key)
{
    if (!key)
        return nullptr;
    Item** link = Slot(key);
    Item* item = *link;
    if (!item)
        return nullptr;
    // Moves the hit to the bucket's head, so repeated lookups of the same key stop at the first
    // item.
    Item** head = &m_buckets[HashKey(key) % kBuckets];
    if (link != head) {
        *link = item->next;
        item->next = *head;
        *head = item;
    }
    return item->data;
}

bool CUiStringPtrMap::Insert(const char16_t* key, void* data)
{
    if (!key || *Slot(key))
        return false;
    Item** head = &m_buckets[HashKey(key) % kBuckets];
    // Stores a copy of the key, so the caller's text need not outlive the map.
    Item* item = new (std::nothrow) Item{CUiString(key), data, *head};
    if (!item)
        return false;
    *head = item;
    ++m_count;
    return true;
}

void* CUiStringPtrMap::Set(const char16_t* key, void* data)
{
    if (!key)
        return nullptr;
    // Returns the replaced pointer, or null when the key was new.
    if (Item* item = *Slot(key)) {
        void* old = item->data;
        item->data = data;
        return old;
    }
    Insert(key, data);
    return nullptr;
}

bool CUiStringPtrMap::Remove(const char16_t* key)
{
    if (!key)
        return false;
    Item** link = Slot(key);
    Item* item = *link;
    if (!item)
        return false;
    *link = item->next;
    delete item;
    --m_count;
    return true;
}

void CUiStringPtrMap::RemoveAll()
{
    for (Item*& head : m_buckets) {
        while (head) {
            Item* next = head->next;
            delete head;
            head = next;
        }
    }
    m_count = 0;
}

const char16_t* CUiStringPtrMap::GetAt(int index) const
{
    if (index < 0)
        return nullptr;
    // Counts items across buckets in chain order, so an index names a different key after Find
    // reorders a bucket or after any insert or removal.
    for (const Item* head : m_buckets)
        for (const Item* item = head; item; item = item->next)
            if (index-- == 0)
                return item->key.GetData();
    return nullptr;
}

}  // namespace UiLib
