#pragma once
// TControlEvent: one input event as the window manager hands it to a
// control. Mouse events are the types between CTLEVENT__MOUSEBEGIN and
// CTLEVENT__MOUSEEND.
#include <cstdint>

#include "platform/Messages.h"
#include "uilib/base/UiTypes.h"

namespace UiLib {

using platform::LPARAM;
using platform::LRESULT;
using platform::WPARAM;

class CControlUI;

enum CTLEVENT_TYPE {
    CTLEVENT__FIRST = 1,
    CTLEVENT__KEYBEGIN = 2,
    CTLEVENT_KEYDOWN = 3,
    CTLEVENT_KEYUP = 4,
    CTLEVENT_CHAR = 5,
    CTLEVENT_SYSKEY = 6,
    CTLEVENT__KEYEND = 7,
    CTLEVENT__MOUSEBEGIN = 8,
    CTLEVENT_MOUSEMOVE = 9,
    CTLEVENT_MOUSELEAVE = 10,
    CTLEVENT_MOUSEENTER = 11,
    CTLEVENT_MOUSEHOVER = 12,
    CTLEVENT_BUTTONDOWN = 13,
    CTLEVENT_BUTTONUP = 14,
    CTLEVENT_RBUTTONDOWN = 15,
    CTLEVENT_DBLCLICK = 16,
    CTLEVENT_CONTEXTMENU = 17,
    CTLEVENT_SCROLLWHEEL = 18,
    CTLEVENT__MOUSEEND = 19,
    CTLEVENT_KILLFOCUS = 20,
    CTLEVENT_SETFOCUS = 21,
    CTLEVENT_WINDOWSIZE = 22,
    CTLEVENT_SETCURSOR = 23,
    CTLEVENT_TIMER = 24,
    CTLEVENT_STYLECHANGED = 27,
};

inline bool IsMouseEvent(int type) { return type > CTLEVENT__MOUSEBEGIN && type < CTLEVENT__MOUSEEND; }

// Key state bits of an event (keyboard and wheel; button events carry the
// message's own wParam instead).
constexpr uint16_t KEYSTATE_RBUTTON = 0x01;
constexpr uint16_t KEYSTATE_LBUTTON = 0x02;
constexpr uint16_t KEYSTATE_SHIFT = 0x04;
constexpr uint16_t KEYSTATE_CONTROL = 0x08;
constexpr uint16_t KEYSTATE_ALT = 0x20;

// Wheel codes in wParam of CTLEVENT_SCROLLWHEEL.
constexpr WPARAM SB_LINEUP = 0;
constexpr WPARAM SB_LINEDOWN = 1;

struct TControlEvent {
    int Type = 0;
    CControlUI* pSender = nullptr;
    uint32_t dwTimestamp = 0;
    POINT ptMouse;
    char16_t chKey = 0;
    uint16_t wKeyState = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

}  // namespace UiLib
