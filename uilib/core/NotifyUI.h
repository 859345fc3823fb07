#pragma once
// TNotifyMsg and INotifyUI: the notifications controls send ("click",
// "selectchanged", ...) and the sinks that receive them.
#include <cstdint>

#include "uilib/core/ControlEvent.h"
#include "uilib/base/UiString.h"

namespace UiLib {

struct TNotifyMsg {
    CUiString sType;
    CUiString sVirtualWnd;
    CControlUI* pSender = nullptr;
    uint32_t dwTimestamp = 0;
    POINT ptMouse;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class INotifyUI {
public:
    virtual void Notify(TNotifyMsg& msg) = 0;

protected:
    ~INotifyUI() = default;
};

}  // namespace UiLib
