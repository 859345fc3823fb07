#pragma once
// Whether a UTF-8 text holds Chinese: for tests that check which language
// a text is in.
#include <string>

namespace testsupport {

// Any code point of the CJK blocks, CJK punctuation or full-width forms.
bool HasChinese(const std::string& utf8);

}  // namespace testsupport
