/*
 * Translates UTF-16 or UTF-8 text through i18n::Tr by way of UTF-8; UTF-16 text comes back
 * unchanged when null or when SourceLanguage() is true.
 */
#include "uilib/core/UiTranslate.h"

#include "i18n/Translate.h"

namespace UiLib {

CUiString TranslateText(const char16_t* text) {
    if (!text || i18n::SourceLanguage()) return CUiString(text);
    return CUiString::FromUtf8(i18n::Tr(CUiString(text).ToUtf8().c_str()));
}

CUiString TranslateText(const char* utf8) { return CUiString::FromUtf8(i18n::Tr(utf8 ? utf8 : "")); }

}  // namespace UiLib
