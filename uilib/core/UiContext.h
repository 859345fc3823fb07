#pragma once
// CUiContext: the services a window of the framework works with, made once
// by the program and handed to each window when it is created (and from
// there to its manager): the window system windows are made on, where skin
// files and images come from, who shows tooltips, and how a skin that does
// not build is reported.
#include <functional>

#include "platform/NativeWindow.h"
#include "platform/WindowSystem.h"
#include "uilib/base/UiString.h"
#include "uilib/base/UiTypes.h"

namespace UiLib {

class CSkinSource;

// Shows the tooltip of the control under a resting mouse; the program
// installs one (the framework itself draws no tooltip window).
class ITooltipPresenter {
public:
    virtual void ShowTooltip(platform::NativeWindow* owner, const CUiString& text, const RECT& rcControl) = 0;
    virtual void HideTooltip() = 0;

protected:
    ~ITooltipPresenter() = default;
};

// Shows the message a window gives when its skin does not build, before the
// process ends with code 1.
using FatalMessageHandler = std::function<void(const char16_t* text, const char16_t* caption)>;

struct CUiContext {
    platform::WindowSystem& windows;
    CSkinSource& skin;
    // Null: no tooltips.
    ITooltipPresenter* tooltip = nullptr;
    // Empty: the message goes to standard error.
    FatalMessageHandler fatal;
};

}  // namespace UiLib
