/*
 * Returns whether a UTF-8 text has any three-byte sequence whose code point falls in 0x3000–0x9FFF
 * or 0xFF00–0xFFEF.
 */
#include "tests/support/ChineseText.h"

namespace testsupport {

bool HasChinese(const std::string& utf8) {
    for (size_t i = 0; i + 2 < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xF0) != 0xE0) continue;
        // For example, E4 B8 AD gives 0x4000 | 0xE00 | 0x2D = 0x4E2D. The continuation bytes are
        // masked but not checked.
        const unsigned cp = (c & 0x0Fu) << 12 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6 |
                            (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
        if ((cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF)) return true;
    }
    return false;
}

}  // namespace testsupport
