#pragma once
// The image-spec mini-language of skin attributes: a bare image name, or
// key='value' pairs (file, res, restype, dest, source, corner, mask, fade,
// hole, xtiled, ytiled) separated by single spaces.
#include <cstdint>
#include <vector>

#include "uilib/base/UiString.h"
#include "uilib/base/UiTypes.h"

namespace UiLib {

struct TImageDrawParams {
    CUiString name;
    CUiString resourceType;
    RECT dest;
    RECT source;  // all zero: the whole bitmap
    RECT corner;  // border widths left, top, right, bottom
    uint32_t mask = 0;
    uint8_t fade = 255;
    bool hole = false;
    bool xtiled = false;
    bool ytiled = false;
};

// The images a spec draws, in order: one per "file" or "restype" key after
// the first in each pass, then the final one. Pass 1 reads `spec`, pass 2
// `modify` (may be null); both share the parameters, which start as the
// whole spec text for the name and `rcItem` for dest.
std::vector<TImageDrawParams> ParseImageSpec(const RECT& rcItem, const char16_t* spec, const char16_t* modify);

// A decimal or hexadecimal number like wcstol: leading blanks, a sign and,
// for base 16, an optional "0x"; *end is set after the digits.
long ParseLong(const char16_t* text, const char16_t** end, int base);

}  // namespace UiLib
