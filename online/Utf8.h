#pragma once
// UTF-8 <-> UTF-16 for server replies. The desktop's code page is UTF-8, so
// every reply byte string is read as UTF-8; invalid bytes become U+FFFD.
#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
