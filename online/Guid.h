#pragma once
// Random (version 4) GUID texts: the installation identifier and the
// cache-busting "rd" parameter.
#include <string>

// 36 upper-case characters, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X";
// empty when the system has no random bytes to give.
std::string NewGuidString();
