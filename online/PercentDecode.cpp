/*
 * Decodes %XX escapes byte by byte on the UTF-8 form of the text, then reads the result back as
 * UTF-16.
 */
#include "online/PercentDecode.h"

#include "online/Utf8.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::u16string PercentDecode(std::u16string_view text) {
    const std::string in = Utf16ToUtf8(text);
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // Both digits must lie inside the text, so "%4" at the end stays as it is. "%41" becomes
        // 'A' (4*16+1 = 65).
        if (in[i] == '%' && i + 2 < in.size() && HexValue(in[i + 1]) >= 0 && HexValue(in[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(in[i + 1]) * 16 + HexValue(in[i + 2]));
            i += 2;
        } else {
            out += in[i];
        }
    }
    return Utf8ToUtf16(out);
}
