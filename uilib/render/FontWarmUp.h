#pragma once
// Reading the font configuration (some fifty files parsed, the font caches
// mapped) is the largest single cost before a window's first text. Begun on
// a thread of its own early in the start, it runs while the program connects
// to the display and builds its windows; the first text waits only for
// what is left of it.
namespace UiLib {

// Starts loading the font configuration in the background; at most once.
void LoadFontConfigurationSoon();

}  // namespace UiLib
