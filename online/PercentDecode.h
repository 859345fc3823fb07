#pragma once
// Decoding the update announcement, which the server sends as UTF-8 with
// %XX escapes.
#include <string>
#include <string_view>

// Every '%' followed by two hexadecimal digits becomes the byte they name;
// everything else, '+' and a '%' without two digits after it included, stays
// as it is. The bytes are then read as UTF-8 (invalid ones become U+FFFD).
std::u16string PercentDecode(std::u16string_view text);
