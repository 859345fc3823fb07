/*
 * Dispatches notifications through static map tables: each table is a list of entries closed by a
 * kNotifyEnd entry plus a link to its base class's table, so LoopDispatch walks from the map
 * GetMessageMap returns through each base. NotifyPump first offers a message carrying a
 * virtual-window name to the pumps registered under that name.
 */
#include "uilib/core/NotifyPump.h"

#include "uilib/core/ControlUI.h"

namespace UiLib {

const TNotifyTable* CNotifyPump::GetThisMessageMap() {
    // The base map holds only the end entry and no base link, so a pump that does not override
    // GetMessageMap handles nothing.
    static const TNotifyTableEntry entries[] = {NotifyEnd()};
    static const TNotifyTable table{nullptr, entries};
    return &table;
}

const TNotifyTable* CNotifyPump::GetMessageMap() const { return GetThisMessageMap(); }

bool CNotifyPump::AddVirtualWnd(const char16_t* name, CNotifyPump* pump) {
    if (!name || !pump || m_virtualWnds.count(name)) return false;
    m_virtualWnds[name] = pump;
    return true;
}

bool CNotifyPump::RemoveVirtualWnd(const char16_t* name) { return name && m_virtualWnds.erase(name) > 0; }

bool CNotifyPump::LoopDispatch(TNotifyMsg& msg) {
    const CUiString sender = msg.pSender ? msg.pSender->GetName() : CUiString();
    for (const TNotifyTable* table = GetMessageMap(); table; table = table->base ? table->base() : nullptr) {
        // A named entry for the sender wins at once; otherwise the last
        // entry of the type without a name.
        const TNotifyTableEntry* chosen = nullptr;
        for (const TNotifyTableEntry* e = table->entries; e && e->kind != kNotifyEnd; ++e) {
            if (msg.sType != e->type) continue;
            if (e->control && *e->control) {
                if (sender == e->control) {
                    chosen = e;
                    break;
                }
            } else {
                chosen = e;
            }
        }
        if (!chosen) continue;
        if (chosen->kind == kNotifyParams)
            (this->*chosen->onParams)(msg.wParam, msg.lParam);
        else
            (this->*chosen->onMsg)(msg);
        return true;
    }
    return false;
}

bool CNotifyPump::NotifyPump(TNotifyMsg& msg) {
    if (!msg.sVirtualWnd.IsEmpty()) {
        for (auto& [name, pump] : m_virtualWnds)
            if (msg.sVirtualWnd.CompareNoCase(name.c_str()) == 0 && pump->LoopDispatch(msg)) return true;
    }
    return LoopDispatch(msg);
}

}  // namespace UiLib
