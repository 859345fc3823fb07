/*
 * Turns skin attribute strings into booleans, integers, rectangles, sizes and colours, all read
 * through ParseLong. Rectangles and sizes are filled as fixed-length lists through ParseIntList.
 */
#include "uilib/core/AttributeValues.h"

#include <string_view>

#include "uilib/render/ImageDrawParams.h"

namespace UiLib {

bool ParseBool(const char16_t* value) { return value && std::u16string_view(value) == u"true"; }

int ParseInt(const char16_t* value) { return value ? static_cast<int>(ParseLong(value, nullptr, 10)) : 0; }

void ParseIntList(const char16_t* value, int* out, int count) {
    // Every slot is zeroed first, so slots the list never reaches read 0: "5,6" read into four
    // slots gives 5, 6, 0, 0.
    for (int i = 0; i < count; ++i) out[i] = 0;
    const char16_t* p = value;
    for (int i = 0; p && i < count; ++i) {
        const char16_t* end = p;
        out[i] = static_cast<int>(ParseLong(p, &end, 10));
        // A list that ends early leaves the rest 0 instead of reading past it.
        if (*end == 0) return;
        // Steps over exactly one separator character: "1,2,3,4" gives 1, 2, 3, 4.
        p = end + 1;
    }
}

RECT ParseRect(const char16_t* value) {
    int n[4];
    ParseIntList(value, n, 4);
    return {n[0], n[1], n[2], n[3]};
}

SIZE ParseSize(const char16_t* value) {
    int n[2];
    ParseIntList(value, n, 2);
    return {n[0], n[1]};
}

uint32_t ParseColor(const char16_t* value) {
    if (!value) return 0;
    // The '#' is optional, so "#FF00FF00" and "FF00FF00" read the same.
    if (*value == u'#') ++value;
    return static_cast<uint32_t>(ParseLong(value, nullptr, 16));
}

}  // namespace UiLib
