#pragma once
// How skin attribute values read: decimal numbers, lists of numbers with one
// separator character each, hexadecimal AARRGGBB colours and "true".
// Malformed values read as far as they go; missing numbers are 0.
#include <cstdint>

#include "uilib/base/UiTypes.h"

namespace UiLib {

// Exactly "true".
bool ParseBool(const char16_t* value);
int ParseInt(const char16_t* value);
// Up to `count` decimal numbers separated by one character each; the rest 0.
void ParseIntList(const char16_t* value, int* out, int count);
RECT ParseRect(const char16_t* value);
SIZE ParseSize(const char16_t* value);
// AARRGGBB after an optional '#'; 0 without hexadecimal digits.
uint32_t ParseColor(const char16_t* value);

}  // namespace UiLib
