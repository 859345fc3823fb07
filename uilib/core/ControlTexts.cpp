/*
 * Collects, in the order FindControl visits them, each control in the tree that has a text or a
 * tooltip, using FINDCTL_ME_FIRST and no visibility or hit-test flags.
 */
#include "uilib/core/ControlTexts.h"

#include "uilib/core/ControlUI.h"

namespace UiLib {

std::vector<TControlText> CollectControlTexts(CControlUI* root) {
    std::vector<TControlText> texts;
    if (!root) return texts;
    root->FindControl(
        [](CControlUI* c, void* data) -> CControlUI* {
            CUiString text = c->GetText();
            CUiString tooltip = c->GetToolTip();
            if (!text.IsEmpty() || !tooltip.IsEmpty())
                static_cast<std::vector<TControlText>*>(data)->push_back({c, std::move(text), std::move(tooltip)});
            // Returning null makes FindControl keep searching, so the callback reaches every
            // control.
            return nullptr;
        },
        &texts, FINDCTL_ME_FIRST);
    return texts;
}

}  // namespace UiLib
