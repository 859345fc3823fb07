#include "online/Utf8.h"

#include "uilib/base/UiString.h"

// The framework's string already holds the one UTF-8 codec of the program.
std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out(utf8.size(), u'\0');
    out.resize(static_cast<size_t>(UiLib::CUiString::ConvertUtf8(utf8, out.data())));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    return UiLib::CUiString(utf16.data(), static_cast<int>(utf16.size())).ToUtf8();
}
