/*
 * Implements CUiString, a UTF-16 string whose text lives in the object's own inline buffer until
 * it outgrows kInlineCapacity and then moves to a heap block sized by Reserve. Every mutation goes
 * through Assign, Append or Reserve, which keep m_data zero-terminated at m_len and free the heap
 * block only when m_data no longer points at m_inline. Searching, slicing and Replace build new
 * strings from these primitives. FromUtf8, ToUtf8 and Format convert between the stored UTF-16 and
 * UTF-8, turning malformed input into U+FFFD.
 */
#include "uilib/base/UiString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace UiLib {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Only ASCII 'a'..'z' change, e.g. u'b' (0x62) - 32 gives u'B' (0x42); every other unit is
// returned as is.
char16_t FoldUpper(char16_t ch)
{
    return (ch >= u'a' && ch <= u'z') ? char16_t(ch - 32) : ch;
}

}  // namespace

int UiStrLen(const char16_t* text)
{
    if (!text)
        return 0;
    const char16_t* p = text;
    while (*p)
        ++p;
    // Counts code units, so a surrogate pair counts as 2.
    return int(p - text);
}

CUiString::CUiString() : m_data(m_inline)
{
    m_inline[0] = 0;
}

CUiString::CUiString(const char16_t* text) : CUiString()
{
    Assign(text);
}

CUiString::CUiString(const char16_t* text, int len) : CUiString()
{
    Assign(text, len);
}

// A zero character yields an empty string, because the length passed is 0.
CUiString::CUiString(char16_t ch) : CUiString()
{
    Assign(&ch, ch ? 1 : 0);
}

CUiString::CUiString(const CUiString& other) : CUiString()
{
    Assign(other.m_data, other.m_len);
}

// Delegating first leaves this object valid and inline, so the move assignment below may test and
// free m_data.
CUiString::CUiString(CUiString&& other) noexcept : CUiString()
{
    *this = std::move(other);
}

CUiString::~CUiString()
{
    if (!IsInline())
        delete[] m_data;
}

CUiString& CUiString::operator=(const CUiString& other)
{
    if (this != &other)
        Assign(other.m_data, other.m_len);
    return *this;
}

CUiString& CUiString::operator=(CUiString&& other) noexcept
{
    if (this == &other)
        return *this;
    // An inline source has no buffer to hand over, so its units are copied; a heap source gives up
    // its block and falls back to its own inline buffer.
    if (other.IsInline()) {
        Assign(other.m_data, other.m_len);
    } else {
        if (!IsInline())
            delete[] m_data;
        m_data = other.m_data;
        m_len = other.m_len;
        m_capacity = other.m_capacity;
        other.m_data = other.m_inline;
        other.m_capacity = kInlineCapacity;
    }
    // In both branches the source ends up empty and terminated, and it stays usable.
    other.m_len = 0;
    other.m_data[0] = 0;
    return *this;
}

CUiString& CUiString::operator=(const char16_t* text)
{
    Assign(text);
    return *this;
}

bool CUiString::Reserve(int len)
{
    if (len <= m_capacity)
        return true;
    // Grows by half or to the request, whichever is larger: capacity 62 asking for 70 becomes 93,
    // asking for 200 becomes 200. One extra unit is allocated for the terminator.
    int capacity = m_capacity + m_capacity / 2;
    if (capacity < len)
        capacity = len;
    char16_t* grown = new (std::nothrow) char16_t[size_t(capacity) + 1];
    // On allocation failure the old buffer and content stay untouched and callers see false.
    if (!grown)
        return false;
    std::memcpy(grown, m_data, (size_t(m_len) + 1) * sizeof(char16_t));
    if (!IsInline())
        delete[] m_data;
    m_data = grown;
    m_capacity = capacity;
    return true;
}

void CUiString::Empty()
{
    if (!IsInline())
        delete[] m_data;
    m_data = m_inline;
    m_capacity = kInlineCapacity;
    m_len = 0;
    m_inline[0] = 0;
}

void CUiString::Assign(const char16_t* text, int len)
{
    if (len < 0)
        len = UiStrLen(text);
    // The range check includes m_data + m_len, so a pointer at the terminator counts as inside.
    // The copy goes to the front of the buffer, so it always fits.
    if (text >= m_data && text <= m_data + m_len) {
        // A part of ourselves: move it to the front, no reallocation needed.
        std::memmove(m_data, text, size_t(len) * sizeof(char16_t));
        m_len = len;
        m_data[m_len] = 0;
        return;
    }
    // Truncating first lets Append reuse the current buffer when it is already large enough.
    m_len = 0;
    m_data[0] = 0;
    Append(text, len);
}

void CUiString::Append(const char16_t* text, int len)
{
    if (len < 0)
        len = UiStrLen(text);
    if (len == 0)
        return;
    // `text` may point into this string, which Reserve can free.
    if (text >= m_data && text <= m_data + m_len) {
        CUiString copy(text, len);
        Append(copy.m_data, copy.m_len);
        return;
    }
    // If growing fails, the string is left as it was and nothing is appended.
    if (!Reserve(m_len + len))
        return;
    std::memcpy(m_data + m_len, text, size_t(len) * sizeof(char16_t));
    m_len += len;
    m_data[m_len] = 0;
}

CUiString& CUiString::operator+=(const CUiString& other)
{
    Append(other.m_data, other.m_len);
    return *this;
}

CUiString& CUiString::operator+=(const char16_t* text)
{
    Append(text);
    return *this;
}

CUiString& CUiString::operator+=(char16_t ch)
{
    Append(&ch, ch ? 1 : 0);
    return *this;
}

// Each operator+ copies the left side, then appends the right side through the aliasing-aware
// Append.
CUiString operator+(const CUiString& a, const CUiString& b)
{
    CUiString result(a);
    result += b;
    return result;
}

CUiString operator+(const CUiString& a, const char16_t* b)
{
    CUiString result(a);
    result += b;
    return result;
}

CUiString operator+(const char16_t* a, const CUiString& b)
{
    CUiString result(a);
    result += b;
    return result;
}

char16_t CUiString::GetAt(int index) const
{
    // An index out of range yields 0 rather than touching memory.
    return (index >= 0 && index < m_len) ? m_data[index] : char16_t(0);
}

bool CUiString::operator==(const CUiString& other) const
{
    // Compares lengths and then the raw units, so embedded zero units take part here, unlike
    // Compare, which stops at the first zero.
    return m_len == other.m_len && std::memcmp(m_data, other.m_data, size_t(m_len) * sizeof(char16_t)) == 0;
}

int CUiString::Compare(const char16_t* text) const
{
    static const char16_t kEmpty = 0;
    const char16_t* a = m_data;
    const char16_t* b = text ? text : &kEmpty;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    // The difference of the first differing units: "abc" against "abd" gives 'c' - 'd' = -1, and a
    // prefix compares lower because its terminator is 0.
    return int(*a) - int(*b);
}

int CUiString::CompareNoCase(const char16_t* text) const
{
    static const char16_t kEmpty = 0;
    const char16_t* a = m_data;
    const char16_t* b = text ? text : &kEmpty;
    while (*a && FoldUpper(*a) == FoldUpper(*b)) {
        ++a;
        ++b;
    }
    return int(FoldUpper(*a)) - int(FoldUpper(*b));
}

CUiString CUiString::Left(int count) const
{
    return Mid(0, count);
}

CUiString CUiString::Mid(int pos, int count) const
{
    if (pos < 0)
        pos = 0;
    if (pos >= m_len)
        return CUiString();
    // Clamps the range: "hello".Mid(1, 10) becomes count 4, giving "ello". A start at or past the
    // end gives an empty string.
    if (count < 0 || count > m_len - pos)
        count = m_len - pos;
    return CUiString(m_data + pos, count);
}

CUiString CUiString::Right(int count) const
{
    if (count <= 0)
        return CUiString();
    if (count > m_len)
        count = m_len;
    // Takes the last count units: "hello".Right(3) starts at index 2, giving "llo".
    return CUiString(m_data + m_len - count, count);
}

int CUiString::Find(char16_t ch, int start) const
{
    if (start < 0)
        start = 0;
    for (int i = start; i < m_len; ++i)
        if (m_data[i] == ch)
            return i;
    return -1;
}

int CUiString::Find(const char16_t* text, int start) const
{
    const int n = UiStrLen(text);
    if (start < 0)
        start = 0;
    // An empty needle matches at start itself, as long as start is no further than the end.
    if (n == 0)
        return start <= m_len ? start : -1;
    for (int i = start; i + n <= m_len; ++i)
        if (std::memcmp(m_data + i, text, size_t(n) * sizeof(char16_t)) == 0)
            return i;
    return -1;
}

int CUiString::Replace(const char16_t* from, const char16_t* to)
{
    const int fromLen = UiStrLen(from);
    if (fromLen == 0)
        return 0;
    const int toLen = UiStrLen(to);
    // Results go into a separate string, so later searches run on the unchanged original.
    CUiString result;
    int count = 0;
    int pos = 0;
    for (int hit = Find(from, 0); hit >= 0; hit = Find(from, pos)) {
        result.Append(m_data + pos, hit - pos);
        result.Append(to, toLen);
        // The search resumes after the whole match, so matches never overlap: replacing "aa" in
        // "aaa" gives one replacement.
        pos = hit + fromLen;
        ++count;
    }
    // With no match the string is left untouched and 0 is returned.
    if (count > 0) {
        result.Append(m_data + pos, m_len - pos);
        *this = std::move(result);
    }
    return count;
}

void CUiString::MakeUpper()
{
    for (int i = 0; i < m_len; ++i)
        m_data[i] = FoldUpper(m_data[i]);
}

void CUiString::MakeLower()
{
    for (int i = 0; i < m_len; ++i)
        if (m_data[i] >= u'A' && m_data[i] <= u'Z')
            m_data[i] = char16_t(m_data[i] + 32);
}

int CUiString::ConvertUtf8(std::string_view utf8, char16_t* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    int written = 0;
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            out[written++] = lead;
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        char32_t minimum;
        // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms. Leads
        // above 0xF4 would exceed U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
            minimum = 0x10000;
        } else {
            out[written++] = kReplacement;
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; ok && k <= extra; ++k) {
            // A missing or non-continuation byte fails the sequence without reading past n.
            if (i + size_t(k) >= n || (s[i + size_t(k)] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + size_t(k)] & 0x3F);
        }
        // Rejects overlong forms via minimum, values above U+10FFFF and encoded surrogates. Only
        // the lead byte is consumed, so the following bytes are decoded afresh: one U+FFFD per
        // offending byte.
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out[written++] = kReplacement;
            ++i;
            continue;
        }
        // Splits into a surrogate pair, e.g. U+1F600 gives 0xF600, then 0xD83D and 0xDE00. Four
        // input bytes yield two units, which is why out needs no more units than there are bytes.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out[written++] = char16_t(0xD800 + (cp >> 10));
            out[written++] = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out[written++] = char16_t(cp);
        }
        i += size_t(extra) + 1;
    }
    return written;
}

CUiString CUiString::FromUtf8(std::string_view utf8)
{
    CUiString result;
    // The 2^30 cap keeps the byte count, and so the unit count, within int. Empty input or failed
    // allocation returns an empty string.
    if (utf8.empty() || utf8.size() > size_t(1) << 30 || !result.Reserve(int(utf8.size())))
        return result;
    result.m_len = ConvertUtf8(utf8, result.m_data);
    result.m_data[result.m_len] = 0;
    return result;
}

std::string CUiString::ToUtf8() const
{
    std::string out;
    out.reserve(size_t(m_len));
    for (int i = 0; i < m_len; ++i) {
        char32_t cp = m_data[i];
        // Recombines a valid pair: 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600, and
        // both units are consumed.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < m_len && m_data[i + 1] >= 0xDC00 && m_data[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (m_data[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;  // a lone surrogate has no UTF-8 form
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            // For example, U+00E9 becomes 0xC3 0xA9.
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

CUiString CUiString::Format(const char* utf8Format, ...)
{
    char small[256];
    va_list args;
    va_start(args, utf8Format);
    const int needed = std::vsnprintf(small, sizeof small, utf8Format, args);
    va_end(args);
    if (needed < 0)
        return CUiString();
    // vsnprintf reports the length without the terminator, so anything under 256 bytes fit in
    // small in one pass.
    if (size_t(needed) < sizeof small)
        return FromUtf8(std::string_view(small, size_t(needed)));
    std::string big(size_t(needed) + 1, '\0');
    // The first va_list was consumed, so arguments are restarted for the second formatting into an
    // exact-size buffer.
    va_start(args, utf8Format);
    std::vsnprintf(big.data(), big.size(), utf8Format, args);
    va_end(args);
    return FromUtf8(std::string_view(big.data(), size_t(needed)));
}

}  // namespace UiLib
