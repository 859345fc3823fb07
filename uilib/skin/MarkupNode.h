#pragma once
// CMarkupNode: a light handle on one element of a CMarkupDocument. Names and
// values point straight into the document's text; the attribute table is
// filled on first use and lives in the node itself.
#include <cstdint>

namespace UiLib {

class CMarkupDocument;

class CMarkupNode {
public:
    static constexpr int kMaxAttributes = 64;

    CMarkupNode() = default;
    CMarkupNode(CMarkupDocument* owner, uint32_t position);

    bool IsValid() const { return m_owner != nullptr; }
    // Null on an invalid node.
    const char16_t* GetName() const;
    // Invalid nodes when there is no sibling or child.
    CMarkupNode GetSibling() const;
    CMarkupNode GetChild() const;
    bool HasChildren() const;

    bool HasAttributes() const;
    int GetAttributeCount() const;
    // Exact, case-sensitive names.
    bool HasAttribute(const char16_t* name) const;
    // Empty text for an index out of range or a missing name; null on an
    // invalid node.
    const char16_t* GetAttributeName(int index) const;
    const char16_t* GetAttributeValue(int index) const;
    const char16_t* GetAttributeValue(const char16_t* name) const;
    // Copies at most size - 1 units; false when the name is missing.
    bool GetAttributeValue(const char16_t* name, char16_t* buffer, int size) const;

private:
    void MapAttributes() const;
    const char16_t* AttributeText(int index, bool value) const;
    // Index into the attribute table, -1 when absent.
    int FindAttribute(const char16_t* name) const;

    struct Attribute {
        uint32_t name;
        uint32_t value;
    };
    CMarkupDocument* m_owner = nullptr;
    uint32_t m_position = 0;
    mutable bool m_mapped = false;
    mutable int m_attributeCount = 0;
    mutable Attribute m_attributes[kMaxAttributes] = {};
};

}  // namespace UiLib
