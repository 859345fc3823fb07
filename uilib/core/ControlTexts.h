#pragma once
// The texts a control tree holds: every control with a text or a tooltip,
// parents before their children, hidden ones too. For diagnostics and for
// checks of a translated interface.
#include <vector>

#include "uilib/base/UiString.h"

namespace UiLib {

class CControlUI;

struct TControlText {
    CControlUI* control;
    CUiString text;
    CUiString tooltip;
};

std::vector<TControlText> CollectControlTexts(CControlUI* root);

}  // namespace UiLib
