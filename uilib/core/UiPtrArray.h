#pragma once
// CUiPtrArray: a growable array of non-owning pointers. The first insertion
// makes room for 11, later growth doubles; a failed allocation leaves the
// array as it was and the insertion reports false.

namespace UiLib {

class CUiPtrArray {
public:
    CUiPtrArray() = default;
    CUiPtrArray(const CUiPtrArray& other);
    CUiPtrArray& operator=(const CUiPtrArray& other);
    ~CUiPtrArray();

    void Empty();
    bool IsEmpty() const { return m_count == 0; }
    int GetSize() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    // Index of the first slot holding `item`, -1 when absent.
    int Find(const void* item) const;
    bool Add(void* item);
    bool InsertAt(int index, void* item);
    bool SetAt(int index, void* item);
    bool Remove(int index);
    void* GetAt(int index) const;
    void* operator[](int index) const { return GetAt(index); }
    void** GetData() { return m_items; }

private:
    bool Grow();

    void** m_items = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};

}  // namespace UiLib
