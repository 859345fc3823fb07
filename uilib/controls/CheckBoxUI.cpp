/*
 * Gives the checkbox its own class name; all behaviour comes from COptionUI.
 */
#include "uilib/controls/CheckBoxUI.h"

namespace UiLib {

const char16_t* CCheckBoxUI::GetClass() const { return u"CheckBoxUI"; }

}  // namespace UiLib
