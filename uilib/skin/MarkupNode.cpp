/*
 * Reads one element of a parsed CMarkupDocument. A node is only its owning document and an index
 * into that document's element table, so every string it returns points into the document's edited
 * text. A node without an owner gives null, zero or empty results. Attributes are found lazily:
 * the first count or lookup scans the element's text once and caches up to kMaxAttributes name and
 * value offsets in the node.
 */
#include "uilib/skin/MarkupNode.h"

#include "uilib/base/UiString.h"
#include "uilib/skin/MarkupDocument.h"

namespace UiLib {

namespace {

// Returned for a bad index or an unknown name, so a node with an owner always yields a readable
// string.
const char16_t kEmpty[] = u"";

}  // namespace

CMarkupNode::CMarkupNode(CMarkupDocument* owner, uint32_t position) : m_owner(owner), m_position(position) {}

const char16_t* CMarkupNode::GetName() const
{
    if (!m_owner)
        return nullptr;
    return m_owner->m_text + m_owner->m_elements[m_position].start;
}

CMarkupNode CMarkupNode::GetSibling() const
{
    if (!m_owner)
        return CMarkupNode();
    const uint32_t next = m_owner->m_elements[m_position].next;
    return next ? CMarkupNode(m_owner, next) : CMarkupNode();
}

CMarkupNode CMarkupNode::GetChild() const
{
    if (!m_owner)
        return CMarkupNode();
    const uint32_t child = m_owner->m_elements[m_position].child;
    return child ? CMarkupNode(m_owner, child) : CMarkupNode();
}

bool CMarkupNode::HasChildren() const
{
    return m_owner && m_owner->m_elements[m_position].child != 0;
}

// The parser left each attribute as name, NUL, spaces, '"', value, NUL
// between the element name's NUL and the element's data.
void CMarkupNode::MapAttributes() const
{
    // Set before scanning, so the scan runs only once even when it finds no attribute.
    m_mapped = true;
    m_attributeCount = 0;
    const char16_t* text = m_owner->m_text;
    const auto& element = m_owner->m_elements[m_position];
    const char16_t* end = text + element.data;
    const char16_t* p = text + element.start;
    // Steps past the element name and its NUL to where the attributes begin.
    p += UiStrLen(p) + 1;
    while (m_attributeCount < kMaxAttributes && p < end) {
        while (p < end && CMarkupDocument::IsWhitespace(*p))
            ++p;
        const char16_t* name = p;
        while (p < end && *p)
            ++p;
        if (p >= end)
            break;
        ++p;
        while (p < end && CMarkupDocument::IsWhitespace(*p))
            ++p;
        // The parser turned '=' into a space, so only whitespace may lie between the name's NUL
        // and the opening quote.
        if (p >= end || *p != u'"')
            break;
        const char16_t* value = ++p;
        while (p < end && *p)
            ++p;
        if (p >= end)
            break;
        ++p;
        m_attributes[m_attributeCount++] = Attribute{uint32_t(name - text), uint32_t(value - text)};
    }
}

int CMarkupNode::GetAttributeCount() const
{
    if (!m_owner)
        return 0;
    if (!m_mapped)
        MapAttributes();
    return m_attributeCount;
}

bool CMarkupNode::HasAttributes() const
{
    return GetAttributeCount() > 0;
}

int CMarkupNode::FindAttribute(const char16_t* name) const
{
    if (!name)
        return -1;
    const int count = GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        const char16_t* candidate = m_owner->m_text + m_attributes[i].name;
        int k = 0;
        // Equal units at k after the loop mean both strings ended together, so "width" does not
        // match "widths".
        while (candidate[k] && candidate[k] == name[k])
            ++k;
        if (candidate[k] == name[k])
            return i;
    }
    return -1;
}

bool CMarkupNode::HasAttribute(const char16_t* name) const
{
    return FindAttribute(name) >= 0;
}

const char16_t* CMarkupNode::AttributeText(int index, bool value) const
{
    if (!m_owner)
        return nullptr;
    if (index < 0 || index >= GetAttributeCount())
        return kEmpty;
    return m_owner->m_text + (value ? m_attributes[index].value : m_attributes[index].name);
}

const char16_t* CMarkupNode::GetAttributeName(int index) const
{
    return AttributeText(index, false);
}

const char16_t* CMarkupNode::GetAttributeValue(int index) const
{
    return AttributeText(index, true);
}

const char16_t* CMarkupNode::GetAttributeValue(const char16_t* name) const
{
    if (!m_owner)
        return nullptr;
    const int index = FindAttribute(name);
    return index >= 0 ? m_owner->m_text + m_attributes[index].value : kEmpty;
}

bool CMarkupNode::GetAttributeValue(const char16_t* name, char16_t* buffer, int size) const
{
    // Cleared first, so the buffer holds an empty string on every failing path.
    if (buffer && size > 0)
        buffer[0] = 0;
    if (!m_owner)
        return false;
    const int index = FindAttribute(name);
    if (index < 0)
        return false;
    if (buffer && size > 0) {
        const char16_t* value = m_owner->m_text + m_attributes[index].value;
        int i = 0;
        // Copies at most size-1 units and terminates. For example, size 4 with "hello" leaves
        // "hel" and still returns true.
        for (; i < size - 1 && value[i]; ++i)
            buffer[i] = value[i];
        buffer[i] = 0;
    }
    return true;
}

}  // namespace UiLib
