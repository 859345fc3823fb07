/*
 * Parses image-spec text into a list of draw parameters and supplies the wcstol-like number reader
 * the parsing and the markup code use. ParseImageSpec runs two passes, over the spec and then the
 * modifier, on one shared current record. In each pass, a file, res or restype key pushes a copy
 * of the record to the output when an image is already pending, so one spec can stack several
 * images; the final record is appended at the end. A pass stops quietly at the first malformed
 * pair, keeping whatever it had applied.
 */
#include "uilib/render/ImageDrawParams.h"

#include <algorithm>

namespace UiLib {

namespace {

// Any control character or space counts as blank except the terminator, so skipping blanks cannot
// run past the end.
bool IsBlank(char16_t c) { return c != 0 && c <= u' '; }

int DigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    // 99 is above every base used here, so the digit loops stop on any character that is not a
    // digit.
    return 99;
}

// Four numbers separated by exactly one character each. A list that ends
// early leaves the rest 0 instead of reading past its end.
void ParseFour(const char16_t* p, int out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = 0;
    for (int i = 0; i < 4; ++i) {
        const char16_t* end = p;
        // With no digits, end stays at p, and end + 1 skips one separator; "1,2,3,4" gives 1, 2,
        // 3, 4, and "1,2" leaves the last two at 0.
        out[i] = static_cast<int>(ParseLong(p, &end, 10));
        if (*end == 0) return;
        p = end + 1;
    }
}

void ApplyKey(const CUiString& key, const CUiString& value, const RECT& rcItem, TImageDrawParams& cur, int& pending,
              std::vector<TImageDrawParams>& out) {
    const char16_t* v = value.GetData();
    int n[4];
    // pending counts images named so far in this pass. A second file or restype pushes the first,
    // and cur keeps every earlier setting because it is pushed by copy. A res key only renames and
    // does not count, so res='x' restype='y' forms one image.
    if (key == u"file" || key == u"res") {
        if (pending > 0) out.push_back(cur);
        cur.name = value;
        if (key == u"file") ++pending;
    } else if (key == u"restype") {
        if (pending > 0) out.push_back(cur);
        cur.resourceType = value;
        ++pending;
    } else if (key == u"dest") {
        ParseFour(v, n);
        // dest values are offsets from the item's top-left, with right and bottom clamped to the
        // item: rcItem 10,10,110,60 with dest='0,0,200,20' gives 10,10,110,30.
        cur.dest = {rcItem.left + n[0], rcItem.top + n[1], std::min(rcItem.left + n[2], rcItem.right),
                    std::min(rcItem.top + n[3], rcItem.bottom)};
    } else if (key == u"source") {
        ParseFour(v, n);
        // source is in bitmap pixels and is not offset by the item.
        cur.source = {n[0], n[1], n[2], n[3]};
    } else if (key == u"corner") {
        ParseFour(v, n);
        cur.corner = {n[0], n[1], n[2], n[3]};
    } else if (key == u"mask") {
        if (*v == u'#') ++v;
        // Read in base 16 after an optional '#'.
        cur.mask = static_cast<uint32_t>(ParseLong(v, nullptr, 16));
    } else if (key == u"fade") {
        // Only the low 8 bits are kept, so fade='256' gives 0.
        cur.fade = static_cast<uint8_t>(ParseLong(v, nullptr, 10) & 0xFF);
    } else if (key == u"hole") {
        cur.hole = value == u"true";
    } else if (key == u"xtiled") {
        cur.xtiled = value == u"true";
    } else if (key == u"ytiled") {
        cur.ytiled = value == u"true";
    }
}

void ParsePass(const char16_t* p, const RECT& rcItem, TImageDrawParams& cur, std::vector<TImageDrawParams>& out) {
    if (!p) return;
    int pending = 0;
    while (*p != 0) {
        while (IsBlank(*p)) ++p;
        const char16_t* keyStart = p;
        while (*p != 0 && *p != u'=' && *p > u' ') ++p;
        CUiString key(keyStart, static_cast<int>(p - keyStart));
        while (IsBlank(*p)) ++p;
        // A key without '=', or a value without quotes, ends the pass; parameters already applied
        // stay.
        if (*p != u'=') break;
        ++p;
        while (IsBlank(*p)) ++p;
        if (*p != u'\'') break;
        ++p;
        const char16_t* valueStart = p;
        while (*p != 0 && *p != u'\'') ++p;
        if (*p == 0) break;
        CUiString value(valueStart, static_cast<int>(p - valueStart));
        ++p;
        // Empty values are skipped, so key='' changes nothing.
        if (!value.IsEmpty()) ApplyKey(key, value, rcItem, cur, pending, out);
        // Pairs are separated by a space; a tab or nothing ends the pass.
        if (*p != u' ') break;
        ++p;
    }
}

}  // namespace

long ParseLong(const char16_t* text, const char16_t** end, int base) {
    const char16_t* p = text;
    while (*p == u' ' || (*p >= u'\t' && *p <= u'\r')) ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
    // The 0x prefix is taken only when a hex digit follows it, so "0x" alone reads as 0, with end
    // left at the 'x'.
    if (base == 16 && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && DigitValue(p[2]) < 16) p += 2;
    const char16_t* digits = p;
    unsigned long value = 0;
    while (DigitValue(*p) < base) {
        value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(DigitValue(*p));
        // Clamping after each digit keeps the value from wrapping, however long the digit run.
        if (value > 0xFFFFFFFFul) value = 0xFFFFFFFFul;  // saturate like a 32-bit long would clamp
        ++p;
    }
    // With no digits, end points back at the start of the text, before any blanks and sign, so
    // callers test end against text to detect failure.
    if (end) *end = p == digits ? text : p;
    long v = static_cast<long>(value);
    return negative ? -v : v;
}

std::vector<TImageDrawParams> ParseImageSpec(const RECT& rcItem, const char16_t* spec, const char16_t* modify) {
    std::vector<TImageDrawParams> out;
    TImageDrawParams cur;
    // The name starts as the whole spec text, so a bare image name with no pairs draws that image.
    cur.name = spec ? spec : u"";
    cur.dest = rcItem;
    ParsePass(spec, rcItem, cur, out);
    // The modifier continues from the state the spec left, so it can override the spec's
    // parameters or add images after them.
    ParsePass(modify, rcItem, cur, out);
    out.push_back(cur);
    return out;
}

}  // namespace UiLib
