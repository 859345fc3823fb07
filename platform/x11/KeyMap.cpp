/*
 * Converts X keysyms into Windows virtual-key codes and into the character a key types; both
 * functions are stateless lookups.
 */
#include "platform/x11/KeyMap.h"

#include <X11/keysym.h>

#include "platform/Messages.h"

namespace platform {

uint32_t KeysymToVirtualKey(unsigned long ks) {
    // Lower-case letters map to the upper-case code: XK_q (0x71) gives 0x71 - 0x61 + 'A' = 'Q'.
    if (ks >= XK_a && ks <= XK_z) return static_cast<uint32_t>(ks - XK_a + 'A');
    // Upper-case letter and digit keysyms already equal their ASCII values, which are also their
    // virtual-key codes.
    if (ks >= XK_A && ks <= XK_Z) return static_cast<uint32_t>(ks);
    if (ks >= XK_0 && ks <= XK_9) return static_cast<uint32_t>(ks);
    // F1 to F12 are consecutive in both sets: XK_F5 gives VK_F1 + 4.
    if (ks >= XK_F1 && ks <= XK_F12) return static_cast<uint32_t>(VK_F1 + (ks - XK_F1));
    struct Pair {
        unsigned long keysym;
        WPARAM vk;
    };
    static constexpr Pair kTable[] = {
        {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB},          {XK_ISO_Left_Tab, VK_TAB}, {XK_Return, VK_RETURN},
        {XK_KP_Enter, VK_RETURN}, {XK_Shift_L, VK_SHIFT},   {XK_Shift_R, VK_SHIFT},    {XK_Control_L, VK_CONTROL},
        {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},    {XK_Alt_R, VK_MENU},       {XK_Escape, VK_ESCAPE},
        {XK_space, VK_SPACE},    {XK_Prior, VK_PRIOR},      {XK_Next, VK_NEXT},        {XK_End, VK_END},
        {XK_Home, VK_HOME},      {XK_Left, VK_LEFT},        {XK_Up, VK_UP},            {XK_Right, VK_RIGHT},
        {XK_Down, VK_DOWN},      {XK_Delete, VK_DELETE},
    };
    // A linear scan of the small table; unknown keysyms return 0.
    for (const Pair& p : kTable)
        if (p.keysym == ks) return static_cast<uint32_t>(p.vk);
    return 0;
}

uint32_t KeysymToUnicode(unsigned long ks) {
    switch (ks) {
        case XK_Return:
        case XK_KP_Enter: return '\r';
        case XK_Tab: return '\t';
        case XK_BackSpace: return '\b';
        case XK_Escape: return 0x1B;
        default: break;
    }
    // In these two ranges a Latin-1 keysym equals its code point.
    if ((ks >= 0x20 && ks <= 0x7E) || (ks >= 0xA0 && ks <= 0xFF)) return static_cast<uint32_t>(ks);
    // Keysyms in the 0x01000000 range carry the code point in their low 24 bits: 0x01000101 gives
    // 0x101.
    if ((ks & 0xFF000000u) == 0x01000000u) return static_cast<uint32_t>(ks & 0x00FFFFFFu);
    return 0;
}

}  // namespace platform
