#include "uilib/skin/MarkupDocument.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "uilib/base/UiString.h"
#include "uilib/skin/SkinSource.h"

namespace UiLib {

namespace {

constexpr int kErrorMessageMax = 99;
constexpr int kErrorLocationMax = 49;
constexpr const char16_t* kOutOfMemory = u"Out of memory";

struct Entity {
    const char16_t* name;  // without the leading '&'
    int length;
    char16_t value;
};
constexpr Entity kEntities[] = {
    {u"amp;", 4, u'&'}, {u"lt;", 3, u'<'}, {u"gt;", 3, u'>'}, {u"quot;", 5, u'"'}, {u"apos;", 5, u'\''},
};

// ASCII letters and digits, '_' and ':'; every unit above ASCII counts as a
// letter so that names in any script (and surrogate pairs) stay whole
// whatever the process's locale.
bool IsNameUnit(char16_t ch)
{
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'_' ||
           ch == u':' || ch >= 0x80;
}

void SkipWhitespace(char16_t*& p)
{
    while (CMarkupDocument::IsWhitespace(*p))
        ++p;
}

void SkipName(char16_t*& p)
{
    while (IsNameUnit(*p))
        ++p;
}

void CopyLimited(char16_t* dest, const char16_t* src, int maxUnits)
{
    int i = 0;
    for (; src && i < maxUnits && src[i]; ++i)
        dest[i] = src[i];
    dest[i] = 0;
}

}  // namespace

CMarkupDocument::CMarkupDocument()
{
    m_errorMessage[0] = 0;
    m_errorLocation[0] = 0;
}

CMarkupDocument::~CMarkupDocument()
{
    Release();
}

void CMarkupDocument::Release()
{
    delete[] m_text;
    m_text = nullptr;
    std::free(m_elements);
    m_elements = nullptr;
    m_elementCount = 0;
    m_elementCapacity = 0;
}

bool CMarkupDocument::IsValid() const
{
    // Record 0 is the placeholder; record 1 is the root.
    return m_elementCount > 1;
}

CMarkupNode CMarkupDocument::GetRoot()
{
    return IsValid() ? CMarkupNode(this, 1) : CMarkupNode();
}

void CMarkupDocument::SetError(const char16_t* message)
{
    CopyLimited(m_errorMessage, message, kErrorMessageMax);
    m_errorLocation[0] = 0;
}

bool CMarkupDocument::Fail(const char16_t* message, const char16_t* location)
{
    CopyLimited(m_errorMessage, message, kErrorMessageMax);
    CopyLimited(m_errorLocation, location, kErrorLocationMax);
    return false;
}

bool CMarkupDocument::Load(const char16_t* text)
{
    Release();
    SetError(nullptr);
    const int length = UiStrLen(text);
    m_text = new (std::nothrow) char16_t[size_t(length) + 1];
    if (!m_text) {
        SetError(kOutOfMemory);
        return false;
    }
    std::memcpy(m_text, text, size_t(length) * sizeof(char16_t));
    m_text[length] = 0;
    if (!Parse()) {
        Release();
        return false;
    }
    return true;
}

bool CMarkupDocument::LoadFromBytes(const void* bytes, size_t size)
{
    Release();
    SetError(nullptr);
    const auto* b = static_cast<const unsigned char*>(bytes);
    if (!b)
        size = 0;
    if (size > 2 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        b += 3;
        size -= 3;
    }
    m_text = new (std::nothrow) char16_t[size + 1];
    if (!m_text) {
        SetError(kOutOfMemory);
        return false;
    }
    const int length = size ? CUiString::ConvertUtf8(std::string_view(reinterpret_cast<const char*>(b), size), m_text) : 0;
    m_text[length] = 0;
    if (!Parse()) {
        Release();
        return false;
    }
    return true;
}

bool CMarkupDocument::LoadFromFile(CSkinSource& source, const char16_t* name)
{
    Release();
    std::vector<unsigned char> bytes;
    const char16_t* error = nullptr;
    if (!source.ReadSkinFile(name, bytes, &error)) {
        SetError(error);
        return false;
    }
    return LoadFromBytes(bytes.data(), bytes.size());
}

CMarkupDocument::Element* CMarkupDocument::ReserveElement()
{
    if (m_elementCount >= m_elementCapacity) {
        const uint64_t capacity = uint64_t(m_elementCapacity) + m_elementCapacity / 2 + 500;
        if (capacity > UINT32_MAX)
            return nullptr;
        void* grown = std::realloc(m_elements, size_t(capacity) * sizeof(Element));
        if (!grown)
            return nullptr;
        m_elements = static_cast<Element*>(grown);
        m_elementCapacity = uint32_t(capacity);
    }
    Element* element = &m_elements[m_elementCount++];
    *element = Element{0, 0, 0, 0, 0};
    return element;
}

// Copies text in place up to `end` (or the end of the text), decoding the
// five entities; `dest` never runs ahead of `p`. What the copy left behind
// becomes spaces so that attribute mapping can step over it.
bool CMarkupDocument::ParseData(char16_t*& p, char16_t*& dest, char16_t end)
{
    while (*p && *p != end) {
        if (*p == u'&') {
            ++p;
            ParseEntity(p, dest);
            continue;
        }
        if (*p == u' ') {
            *dest++ = *p++;
            if (!m_preserveWhitespace)
                SkipWhitespace(p);
        } else {
            *dest++ = *p++;
        }
    }
    for (char16_t* fill = dest; fill < p; ++fill)
        *fill = u' ';
    return true;
}

void CMarkupDocument::ParseEntity(char16_t*& p, char16_t*& dest)
{
    for (const Entity& entity : kEntities) {
        int i = 0;
        while (i < entity.length && p[i] == entity.name[i])
            ++i;
        if (i == entity.length) {
            *dest++ = entity.value;
            p += entity.length;
            return;
        }
    }
    *dest++ = u'&';
}

bool CMarkupDocument::ParseAttributes(char16_t*& p)
{
    if (*p == u'>')
        return true;
    // "<Name/>": keep the '/' for the self-closing test.
    if (p[0] == u'/' && p[1] == u'>')
        return true;
    *p++ = 0;  // ends the element name
    SkipWhitespace(p);
    while (*p && *p != u'>' && *p != u'/') {
        SkipName(p);
        char16_t* nameEnd = p;
        SkipWhitespace(p);
        if (*p != u'=')
            return Fail(u"Error while parsing attributes", p);
        *p = u' ';
        *nameEnd = 0;
        ++p;
        SkipWhitespace(p);
        if (*p != u'"')
            return Fail(u"Expected attribute value", p);
        ++p;
        char16_t* dest = p;
        ParseData(p, dest, u'"');
        if (*p == 0)
            return Fail(u"Error while parsing attribute string", p);
        *dest = 0;
        if (dest != p)
            *p = u' ';  // the value shrank: the quote must not look like a new value
        ++p;
        SkipWhitespace(p);
    }
    return true;
}

bool CMarkupDocument::Parse()
{
    try {
        return ParseLevels();
    } catch (const std::bad_alloc&) {
        return Fail(kOutOfMemory, nullptr);
    }
}

// A recursive descent written as a loop over an explicit stack of levels, so
// that deeply nested input cannot overflow the thread's stack. A level is the
// list of children of one element (element 0 for the top level).
bool CMarkupDocument::ParseLevels()
{
    struct Level {
        uint32_t parent;
        uint32_t previous;     // last element read at this level
        const char16_t* name;  // the parent's name, for its closing tag
        size_t nameLength;
        char16_t* nameEnd;
        char16_t* textEnd;     // end of the parent's copied text
    };

    if (!ReserveElement())  // record 0: placeholder
        return Fail(kOutOfMemory, nullptr);
    std::vector<Level> levels;
    levels.push_back(Level{0, 0, nullptr, 0, nullptr, nullptr});

    // After an element's children (or its text when it has none): its
    // closing tag, if there is one, must name it.
    auto closeElement = [this](char16_t*& p, const Level& element) {
        if (p[0] == u'<' && p[1] == u'/') {
            *element.textEnd = 0;
            *p = 0;
            p += 2;
            SkipWhitespace(p);
            for (size_t i = 0; i < element.nameLength; ++i)
                if (p[i] != element.name[i])
                    return Fail(u"Unmatched closing tag", p);
            p += element.nameLength;
            SkipWhitespace(p);
            if (*p != u'>')
                return Fail(u"Unmatched closing tag", p);
            ++p;
        }
        *element.nameEnd = 0;
        SkipWhitespace(p);
        return true;
    };

    char16_t* p = m_text;
    SkipWhitespace(p);
    for (;;) {
        bool levelDone = false;
        if (*p == 0) {
            // An unclosed root, or an unclosed element right inside it, may
            // run to the end of the text; anything deeper may not.
            if (levels.back().parent > 1)
                return Fail(u"Expected start tag", p);
            levelDone = true;
        } else {
            SkipWhitespace(p);
            if (*p != u'<')
                return Fail(u"Expected start tag", p);
            levelDone = p[1] == u'/';  // the closing tag belongs to the level's parent
        }
        if (levelDone) {
            if (levels.size() == 1)
                return true;
            const Level finished = levels.back();
            levels.pop_back();
            if (!closeElement(p, finished))
                return false;
            continue;
        }

        *p++ = 0;
        SkipWhitespace(p);
        if (*p == u'!' || *p == u'?') {
            // Comments, the XML declaration and processing instructions.
            const char16_t stop = *p == u'!' ? u'-' : u'?';
            while (*p && !(p[0] == stop && p[1] == u'>'))
                ++p;
            if (*p)
                p += 2;
            SkipWhitespace(p);
            continue;
        }

        Level& level = levels.back();
        const uint32_t index = m_elementCount;
        Element* element = ReserveElement();
        if (!element)
            return Fail(kOutOfMemory, p);
        element->start = uint32_t(p - m_text);
        element->parent = level.parent;
        if (level.previous)
            m_elements[level.previous].next = index;
        else if (level.parent > 0)
            m_elements[level.parent].child = index;
        level.previous = index;

        char16_t* name = p;
        SkipName(p);
        char16_t* nameEnd = p;
        if (*p == 0)
            return Fail(u"Error parsing element name", p);
        if (!ParseAttributes(p))
            return false;
        SkipWhitespace(p);

        if (p[0] == u'/' && p[1] == u'>') {
            m_elements[index].data = uint32_t(p - m_text);
            *p = 0;
            p += 2;
            *nameEnd = 0;
            SkipWhitespace(p);
            continue;
        }
        if (*p != u'>')
            return Fail(u"Expected start-tag closing", p);
        ++p;
        m_elements[index].data = uint32_t(p - m_text);
        char16_t* textEnd = p;
        ParseData(p, textEnd, u'<');
        const Level self{index, 0, name, size_t(nameEnd - name), nameEnd, textEnd};
        if (*p == 0 && levels.back().parent <= 1) {
            *nameEnd = 0;
            *textEnd = 0;
            continue;
        }
        if (*p != u'<')
            return Fail(u"Expected end-tag start", p);
        if (p[1] != u'/') {
            levels.push_back(self);
            continue;
        }
        if (!closeElement(p, self))
            return false;
    }
}

}  // namespace UiLib
