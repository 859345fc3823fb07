#pragma once
// X keysyms to Windows virtual-key codes and to the characters of WM_CHAR.
#include <cstdint>

namespace platform {

// The virtual-key code of a keysym; 0 for keys the framework does not know.
uint32_t KeysymToVirtualKey(unsigned long keysym);
// The Unicode character a keysym types (Latin-1 and the 0x01000000 Unicode
// range, plus Return, Tab, BackSpace and Escape as their control codes);
// 0 for keys that type nothing.
uint32_t KeysymToUnicode(unsigned long keysym);

}  // namespace platform
