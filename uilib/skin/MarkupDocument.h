#pragma once
// CMarkupDocument: the skin files' small XML dialect parsed into a flat table
// of elements over one in-place edited UTF-16 copy of the text. No DTD, no
// namespaces, no numeric character references, double-quoted values only.
#include <cstddef>
#include <cstdint>

#include "uilib/skin/MarkupNode.h"

namespace UiLib {

class CSkinSource;

class CMarkupDocument {
public:
    CMarkupDocument();
    ~CMarkupDocument();
    CMarkupDocument(const CMarkupDocument&) = delete;
    CMarkupDocument& operator=(const CMarkupDocument&) = delete;

    bool Load(const char16_t* text);
    // UTF-8, with or without a byte-order mark.
    bool LoadFromBytes(const void* bytes, size_t size);
    // Reads the skin file through `source`.
    bool LoadFromFile(CSkinSource& source, const char16_t* name);
    void Release();
    // True when the document holds a root element.
    bool IsValid() const;
    CMarkupNode GetRoot();

    const char16_t* GetLastErrorMessage() const { return m_errorMessage; }
    const char16_t* GetLastErrorLocation() const { return m_errorLocation; }
    void SetPreserveWhitespace(bool preserve) { m_preserveWhitespace = preserve; }

    // Any unit from 1 to 32; the terminating NUL is not whitespace.
    static bool IsWhitespace(char16_t ch) { return ch != 0 && ch <= u' '; }

private:
    friend class CMarkupNode;

    struct Element {
        uint32_t start;   // element name
        uint32_t child;   // 0 = none
        uint32_t next;    // 0 = none
        uint32_t parent;  // 0 = top level
        uint32_t data;    // element text
    };

    bool Parse();
    bool ParseLevels();
    bool ParseAttributes(char16_t*& p);
    bool ParseData(char16_t*& p, char16_t*& dest, char16_t end);
    void ParseEntity(char16_t*& p, char16_t*& dest);
    Element* ReserveElement();
    bool Fail(const char16_t* message, const char16_t* location);
    void SetError(const char16_t* message);

    char16_t* m_text = nullptr;
    Element* m_elements = nullptr;
    uint32_t m_elementCount = 0;
    uint32_t m_elementCapacity = 0;
    bool m_preserveWhitespace = true;
    char16_t m_errorMessage[100];
    char16_t m_errorLocation[50];
};

}  // namespace UiLib
