#pragma once
// CUiString: the framework's UTF-16 text with value semantics. Short texts
// (up to 62 units) live inside the object, longer ones on the heap, so the
// many small names and attribute values of a skin never allocate.
#include <string>
#include <string_view>

namespace UiLib {

class CUiString {
public:
    static constexpr int kInlineCapacity = 62;

    CUiString();
    CUiString(const char16_t* text);  // NOLINT: implicit like a string literal
    CUiString(const char16_t* text, int len);
    explicit CUiString(char16_t ch);
    CUiString(const CUiString& other);
    CUiString(CUiString&& other) noexcept;
    ~CUiString();

    CUiString& operator=(const CUiString& other);
    CUiString& operator=(CUiString&& other) noexcept;
    CUiString& operator=(const char16_t* text);

    // Invalid UTF-8 becomes U+FFFD, one per offending byte.
    static CUiString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;
    // Converts UTF-8 into `out`, which must hold at least utf8.size() units
    // (UTF-16 never needs more units than UTF-8 has bytes); returns the units
    // written, without a terminator.
    static int ConvertUtf8(std::string_view utf8, char16_t* out);

    int GetLength() const { return m_len; }
    bool IsEmpty() const { return m_len == 0; }
    const char16_t* GetData() const { return m_data; }
    char16_t GetAt(int index) const;
    char16_t operator[](int index) const { return GetAt(index); }

    void Empty();
    // len < 0 takes the text up to its terminator.
    void Assign(const char16_t* text, int len = -1);
    void Append(const char16_t* text, int len = -1);
    void Append(const CUiString& other) { Append(other.m_data, other.m_len); }
    CUiString& operator+=(const CUiString& other);
    CUiString& operator+=(const char16_t* text);
    CUiString& operator+=(char16_t ch);
    friend CUiString operator+(const CUiString& a, const CUiString& b);
    friend CUiString operator+(const CUiString& a, const char16_t* b);
    friend CUiString operator+(const char16_t* a, const CUiString& b);

    bool operator==(const CUiString& other) const;
    bool operator!=(const CUiString& other) const { return !(*this == other); }
    bool operator==(const char16_t* text) const { return Compare(text) == 0; }
    bool operator!=(const char16_t* text) const { return Compare(text) != 0; }
    bool operator<(const CUiString& other) const { return Compare(other.m_data) < 0; }
    // Negative, zero or positive like strcmp; a null text compares as empty.
    int Compare(const char16_t* text) const;
    // Folds ASCII letters only.
    int CompareNoCase(const char16_t* text) const;

    CUiString Left(int count) const;
    CUiString Mid(int pos, int count = -1) const;
    CUiString Right(int count) const;
    // Index of the first match at or after `start`, -1 when none.
    int Find(char16_t ch, int start = 0) const;
    int Find(const char16_t* text, int start = 0) const;
    // Replaces every occurrence; returns how many were replaced.
    int Replace(const char16_t* from, const char16_t* to);
    void MakeUpper();
    void MakeLower();

    // printf formatting in UTF-8; the result is converted to UTF-16.
    static CUiString Format(const char* utf8Format, ...) __attribute__((format(printf, 1, 2)));

private:
    bool IsInline() const { return m_data == m_inline; }
    // Makes room for `len` units plus the terminator, keeping the content.
    bool Reserve(int len);

    char16_t* m_data;
    int m_len = 0;
    int m_capacity = kInlineCapacity;  // units available, terminator excluded
    char16_t m_inline[kInlineCapacity + 1];
};

// Length of a zero-terminated UTF-16 text; 0 for null.
int UiStrLen(const char16_t* text);

}  // namespace UiLib
