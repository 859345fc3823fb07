#pragma once
// The framework's side of the translation function (i18n/Translate.h): a
// text of the framework's own or of a skin, in the interface language.
#include "uilib/base/UiString.h"

namespace UiLib {

CUiString TranslateText(const char16_t* text);
// For the framework's own texts, written in UTF-8 and marked with N_.
CUiString TranslateText(const char* utf8);

}  // namespace UiLib
