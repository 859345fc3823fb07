#pragma once
// CNotifyPump: routes a notification to a handler through the class's
// notification map (type and sender name), searching base-class maps in
// turn; pumps registered for virtual-window names get their notifications
// first.
#include <map>
#include <string>

#include "uilib/core/NotifyUI.h"

namespace UiLib {

class CNotifyPump;

enum TNotifyHandlerKind { kNotifyEnd = 0, kNotifyParams = 1, kNotifyMsg = 2 };

struct TNotifyTableEntry {
    const char16_t* type;
    const char16_t* control;  // empty: any sender
    int kind;                 // TNotifyHandlerKind; kNotifyEnd ends a list
    void (CNotifyPump::*onParams)(WPARAM, LPARAM);
    void (CNotifyPump::*onMsg)(TNotifyMsg&);
};

struct TNotifyTable {
    const TNotifyTable* (*base)();  // the base class's map, or null
    const TNotifyTableEntry* entries;
};

// Map entries for a handler of class T (which derives from CNotifyPump).
template <typename T>
TNotifyTableEntry NotifyEntry(const char16_t* type, const char16_t* control, void (T::*handler)(TNotifyMsg&)) {
    return {type, control, kNotifyMsg, nullptr, static_cast<void (CNotifyPump::*)(TNotifyMsg&)>(handler)};
}
template <typename T>
TNotifyTableEntry NotifyEntry(const char16_t* type, const char16_t* control, void (T::*handler)(WPARAM, LPARAM)) {
    return {type, control, kNotifyParams, static_cast<void (CNotifyPump::*)(WPARAM, LPARAM)>(handler), nullptr};
}
inline TNotifyTableEntry NotifyEnd() { return {nullptr, nullptr, kNotifyEnd, nullptr, nullptr}; }

class CNotifyPump {
public:
    virtual ~CNotifyPump() = default;

    bool AddVirtualWnd(const char16_t* name, CNotifyPump* pump);
    bool RemoveVirtualWnd(const char16_t* name);
    // True when a handler took the notification.
    bool NotifyPump(TNotifyMsg& msg);

    static const TNotifyTable* GetThisMessageMap();

protected:
    virtual const TNotifyTable* GetMessageMap() const;

private:
    // Searches this pump's maps, own first, then each base map.
    bool LoopDispatch(TNotifyMsg& msg);

    std::map<std::u16string, CNotifyPump*> m_virtualWnds;
};

}  // namespace UiLib
