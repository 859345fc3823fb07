#pragma once
// CCheckBoxUI: a group-less toggle; an option in all but its class name.
#include "uilib/controls/OptionUI.h"

namespace UiLib {

class CCheckBoxUI : public COptionUI {
public:
    const char16_t* GetClass() const override;
};

}  // namespace UiLib
