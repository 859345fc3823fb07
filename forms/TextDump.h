#pragma once
// Every text the interface holds, one line each on standard error (the
// program calls it only under TAVOLEN_DEBUG), so that a check of a
// translated interface can read what the windows show (X has no text of a
// drawn window to ask for):
//   tavolen: text <when> <skin file> <control name, or -> text|tooltip "<text>"
//   tavolen: text <when> tray menu|tooltip "<text>"
// Line breaks and quotes in a text are written as \n and \".
#include <string>
#include <vector>

class OrvexForm;

void DumpInterfaceTexts(const char* when, const std::vector<OrvexForm*>& windows,
                        const std::vector<std::string>& trayMenu, const std::string& trayToolTip);
