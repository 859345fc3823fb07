/*
 * Stores raw pointers in a block from malloc. Grow is its only allocation and runs before each
 * insertion, giving capacities 11, 22, 44 and so on. Copies duplicate the pointers, not what they
 * point to. Removal never shrinks the block.
 */
#include "uilib/core/UiPtrArray.h"

#include <cstdlib>
#include <cstring>

namespace UiLib {

namespace {
constexpr int kFirstCapacity = 11;
}

CUiPtrArray::CUiPtrArray(const CUiPtrArray& other)
{
    *this = other;
}

CUiPtrArray& CUiPtrArray::operator=(const CUiPtrArray& other)
{
    if (this == &other)
        return *this;
    // The old block is freed first; if an allocation fails partway, the copy keeps only the items
    // added so far.
    Empty();
    for (int i = 0; i < other.m_count; ++i)
        if (!Add(other.m_items[i]))
            break;
    return *this;
}

CUiPtrArray::~CUiPtrArray()
{
    std::free(m_items);
}

void CUiPtrArray::Empty()
{
    std::free(m_items);
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
}

int CUiPtrArray::Find(const void* item) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_items[i] == item)
            return i;
    return -1;
}

bool CUiPtrArray::Grow()
{
    if (m_count < m_capacity)
        return true;
    // Example: a full array of 11 grows to 22.
    const int capacity = m_capacity == 0 ? kFirstCapacity : m_capacity * 2;
    void* grown = std::realloc(m_items, size_t(capacity) * sizeof(void*));
    // When realloc fails the old block is still valid and unchanged.
    if (!grown)
        return false;
    m_items = static_cast<void**>(grown);
    m_capacity = capacity;
    return true;
}

bool CUiPtrArray::Add(void* item)
{
    if (!Grow())
        return false;
    m_items[m_count++] = item;
    return true;
}

bool CUiPtrArray::InsertAt(int index, void* item)
{
    // An index equal to the count appends.
    if (index == m_count)
        return Add(item);
    // The index is checked before Grow, so a bad index allocates nothing.
    if (index < 0 || index > m_count || !Grow())
        return false;
    std::memmove(&m_items[index + 1], &m_items[index], size_t(m_count - index) * sizeof(void*));
    m_items[index] = item;
    ++m_count;
    return true;
}

bool CUiPtrArray::SetAt(int index, void* item)
{
    if (index < 0 || index >= m_count)
        return false;
    m_items[index] = item;
    return true;
}

bool CUiPtrArray::Remove(int index)
{
    if (index < 0 || index >= m_count)
        return false;
    // Later items move down one slot; the capacity stays the same.
    --m_count;
    if (index < m_count)
        std::memmove(&m_items[index], &m_items[index + 1], size_t(m_count - index) * sizeof(void*));
    return true;
}

void* CUiPtrArray::GetAt(int index) const
{
    // An index out of range gives nullptr, the same result as a stored null pointer.
    return (index >= 0 && index < m_count) ? m_items[index] : nullptr;
}

}  // namespace UiLib
