#pragma once
// Message hooks of a window manager: filters see a window's messages before
// the manager handles them; accelerator translators may swallow queued
// input before anything else sees it.
#include <cstdint>

#include "uilib/core/ControlEvent.h"

namespace UiLib {

class IMessageFilterUI {
public:
    virtual LRESULT ProcessMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) = 0;

protected:
    ~IMessageFilterUI() = default;
};

// One queued message as a translator sees it.
struct TQueuedMsg {
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class ITranslateAccelerator {
public:
    // 0 means the message was consumed.
    virtual LRESULT TranslateMessage(const TQueuedMsg* msg) = 0;

protected:
    ~ITranslateAccelerator() = default;
};

}  // namespace UiLib
